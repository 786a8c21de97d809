// Line ends counted 16 bytes at a time: a compare gives 0xFF for each LF, subtracting it adds
// one to that byte's counter, and every 255 blocks the counters are summed before they overflow.
#include "texts/line_count.hpp"

#include <algorithm>
#include <cstring>

#include "texts/bytes.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#define REPLYPAD_COUNT_SSE2 1
#endif

namespace replypad {

namespace {

std::size_t count_plainly(const char* at, std::size_t n) {
  return static_cast<std::size_t>(std::count(at, at + n, '\n'));
}

}  // namespace

LineEnds count_line_ends(std::string_view bytes) {
  LineEnds ends;
  const void* z = std::memchr(bytes.data(), kCtrlZ, bytes.size());
  ends.ctrl_z = z != nullptr;
  ends.text = ends.ctrl_z ? static_cast<std::size_t>(static_cast<const char*>(z) - bytes.data())
                          : bytes.size();
  const char* at = bytes.data();
  std::size_t left = ends.text;
#if REPLYPAD_COUNT_SSE2
  const __m128i lf = _mm_set1_epi8('\n');
  while (left >= 16) {
    const std::size_t blocks = std::min<std::size_t>(left / 16, 255);
    __m128i counters = _mm_setzero_si128();
    for (std::size_t i = 0; i < blocks; ++i) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * i));
      counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(block, lf));
    }
    const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
    ends.count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                  static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    at += 16 * blocks;
    left -= 16 * blocks;
  }
#endif
  ends.count += count_plainly(at, left);
  return ends;
}

}  // namespace replypad
