// The host table.
#include "writers/hosts.hpp"

#include "texts/bytes.hpp"
#include "writers/big_writer.hpp"
#include "writers/erk_writer.hpp"
#include "writers/nif/nif_writer.hpp"
#include "writers/rtb_writer.hpp"
#include "writers/van_writer.hpp"

namespace replypad {

namespace {

// Row order shows in the usage text but not in matching, since no name here is a prefix of
// another.
constexpr Host kHosts[] = {
    {"rtb", "QKRTB", 7, write_rtb_template, rtb_texts},
    {"erk", "QKERK", 6, write_erk_template, erk_texts},
    {"big", "QKBIG", 7, write_big_template, big_texts},
    {"van", "QKVAN", 7, write_van_template, van_texts},
    {"nif", "QKNIF", 9, write_nif_template, nif_texts},
};

}  // namespace

std::span<const Host> hosts() { return kHosts; }

const Host* host_of_switch(std::string_view arg) {
  // The length test comes first so that arg[0] exists: "-rt" has 3 characters, not more than 3,
  // and fails, while "-rtb" passes. Iterating by reference makes the returned pointer one into the
  // static table, valid after the loop.
  for (const Host& host : kHosts)
    if (arg.size() > host.name.size() && arg[0] == '-' &&
        starts_with_ignoring_case(arg.substr(1), host.name))
      return &host;
  return nullptr;
}

std::string host_switches(std::string_view separator) {
  std::string text;
  for (const Host& host : kHosts) {
    if (!text.empty()) text += separator;
    text.append("-").append(host.name);
  }
  return text;
}

}  // namespace replypad
