// Lines found 16 bytes at a time and copied in the same stores: the bytes go to the output before
// it is known where the line ends, and whatever lies past the end is overwritten by the next line.
#include "io/quoted_lines.hpp"

#include <algorithm>
#include <cstring>

#include "texts/bytes.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#define REPLYPAD_QUOTE_SSE2 1
#endif

namespace replypad {

namespace {

// The room one more line may need: its prefix (stored as a whole vector when short), the line,
// and the last vector's bytes past it.
std::size_t room_for_a_line(std::string_view prefix, std::size_t max_bytes) {
  return std::max(prefix.size(), kQuoteScratch) + max_bytes + kQuoteScratch;
}

// A piece of a line longer than `max_bytes`: as many bytes as it may take without splitting a
// double-byte character.
std::size_t piece_length(const char* in, std::size_t left, std::size_t max_bytes) {
  return sjis_piece(std::string_view(in, left), max_bytes);
}

// Whether `max_bytes` bytes at `in`, a longest piece, are that piece whatever follows: unless the
// last is a double-byte character's first byte, whose second would begin the next piece with it.
bool whole_piece(const char* in, std::size_t max_bytes) {
  return max_bytes == 1 || !ends_inside_double_byte(std::string_view(in, max_bytes), max_bytes);
}

// The length of the line at `in` with `left` bytes at hand; 0 when they do not decide it (the
// byte after a piece decides whether a character would be split).
std::size_t plain_line_length(const char* in, std::size_t left, bool input_ends,
                              std::size_t max_bytes) {
  const std::size_t span = std::min(left, max_bytes);
  if (const void* lf = std::memchr(in, '\n', span))
    return static_cast<std::size_t>(static_cast<const char*>(lf) - in) + 1;
  if (left > max_bytes) return piece_length(in, left, max_bytes);
  if (input_ends || (left == max_bytes && whole_piece(in, max_bytes))) return left;
  return 0;
}

}  // namespace

namespace detail {

QuotedLines quote_lines_plain(std::string_view input, bool input_ends, std::string_view prefix,
                              std::size_t max_bytes, char* out, std::size_t room) {
  QuotedLines done;
  if (max_bytes == 0) return done;
  const std::size_t need = room_for_a_line(prefix, max_bytes);
  while (done.taken < input.size() && room - done.written >= need) {
    const char* in = input.data() + done.taken;
    const std::size_t length =
        plain_line_length(in, input.size() - done.taken, input_ends, max_bytes);
    if (length == 0) break;
    if (!prefix.empty()) std::memcpy(out + done.written, prefix.data(), prefix.size());
    std::memcpy(out + done.written + prefix.size(), in, length);
    done.written += prefix.size() + length;
    done.taken += length;
  }
  return done;
}

}  // namespace detail

#ifndef REPLYPAD_QUOTE_SSE2

QuotedLines quote_lines(std::string_view input, bool input_ends, std::string_view prefix,
                        std::size_t max_bytes, char* out, std::size_t room) {
  return detail::quote_lines_plain(input, input_ends, prefix, max_bytes, out, room);
}

#else

QuotedLines quote_lines(std::string_view input, bool input_ends, std::string_view prefix,
                        std::size_t max_bytes, char* out, std::size_t room) {
  QuotedLines done;
  if (max_bytes == 0 || room < room_for_a_line(prefix, max_bytes)) return done;
  const char* in = input.data();
  const char* const in_end = in + input.size();
  char* o = out;
  // The last place where one more line surely fits.
  char* const o_last = out + room - room_for_a_line(prefix, max_bytes);
  const bool short_prefix = prefix.size() <= kQuoteScratch;
  char padded[kQuoteScratch] = {};
  if (short_prefix) std::memcpy(padded, prefix.data(), prefix.size());
  const __m128i prefix_bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(padded));
  const __m128i lf = _mm_set1_epi8('\n');

  while (in < in_end && o <= o_last) {
    const std::size_t left = static_cast<std::size_t>(in_end - in);
    const std::size_t span = std::min(left, max_bytes);
    // The prefix first: the line's stores overwrite what its vector holds past it.
    if (short_prefix)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o), prefix_bytes);
    else
      std::memcpy(o, prefix.data(), prefix.size());
    char* const line_out = o + prefix.size();
    std::size_t length = 0;
    std::size_t at = 0;  // bytes of the line looked at so far
    // Whole vectors while the input has them; the rest of the input is looked at byte-wise.
    while (at < span && in + at + kQuoteScratch <= in_end) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(line_out + at), bytes);
      unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)));
      if (span - at < kQuoteScratch) mask &= (1u << (span - at)) - 1;
      if (mask != 0) {
        length = at + static_cast<std::size_t>(__builtin_ctz(mask)) + 1;
        break;
      }
      at += kQuoteScratch;
    }
    if (length == 0) {
      if (at >= span) {
        // No LF within the longest piece the bytes at hand allow.
        if (!input_ends && (left < max_bytes || (left == max_bytes && !whole_piece(in, left))))
          break;
        length = left > max_bytes ? piece_length(in, left, max_bytes) : left;
      } else {
        length = plain_line_length(in, left, input_ends, max_bytes);
        if (length == 0) break;
        std::memcpy(line_out, in, length);
      }
    }
    o = line_out + length;
    in += length;
  }
  done.taken = static_cast<std::size_t>(in - input.data());
  done.written = static_cast<std::size_t>(o - out);
  return done;
}

#endif

}  // namespace replypad
