// Crash states: for each prefix of the recorded changes, the fates of what was not yet durable,
// replayed on a model of the directory.
#include "support/crash_states_posix.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "support/child_process.hpp"

namespace replypad::testing {

namespace {

namespace fs = std::filesystem;
using Kind = DiskChange::Kind;

constexpr std::uint64_t kPageBytes = 4096;

// Up to this many changes not yet durable, every combination of lost and kept is built; beyond
// it a chosen few, so that a long append does not make thousands.
constexpr std::size_t kAllWritesUpTo = 6;
constexpr std::size_t kAllNamesUpTo = 5;
// A write of up to this many pages is torn at every page; a longer one at a few.
constexpr std::size_t kAllPagesUpTo = 8;

mode_t file_mask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

struct Fate {
  enum class Is { kept, lost, cut, holed };
  Is is = Is::kept;
  std::size_t piece = 0;  // cut: the pieces kept from the start; holed: the one piece lost
};

using Piece = std::pair<std::size_t, std::size_t>;  // [begin, end) in the write's bytes

// A write in the pieces the disk may keep apart: split where the file's pages begin.
std::vector<Piece> pieces_of(const DiskChange& write) {
  std::vector<Piece> pieces;
  for (std::size_t at = 0; at < write.bytes.size();) {
    const std::uint64_t room = kPageBytes - (write.offset + at) % kPageBytes;
    const std::size_t end =
        static_cast<std::size_t>(std::min<std::uint64_t>(write.bytes.size(), at + room));
    pieces.emplace_back(at, end);
    at = end;
  }
  return pieces;
}

bool is_content(Kind kind) { return kind == Kind::written || kind == Kind::truncated; }
bool is_entry(Kind kind) { return kind == Kind::created || kind == Kind::removed; }

// The directory as the replayed changes leave it: names bound to files, files holding bytes.
class Disk {
 public:
  Disk(const DiskFiles& before, const fs::path& directory) : directory_(directory) {
    int node = -1;
    for (const auto& [name, file] : before) {
      names_[directory_ / name] = node;
      nodes_[node--] = file;
    }
  }

  void apply(const DiskChange& change, const Fate& fate, bool name_kept) {
    switch (change.kind) {
      case Kind::opened: {
        const auto named = names_.find(change.path);
        node_of_[change.file] = named != names_.end() ? named->second : change.file;
        break;
      }
      case Kind::created:
        node_of_[change.file] = change.file;
        nodes_[change.file] = {"", static_cast<mode_t>(change.mode & ~kMask)};
        if (name_kept) names_[change.path] = change.file;
        break;
      case Kind::written:
        write(nodes_[node_of_.at(change.file)].bytes, change, fate);
        break;
      case Kind::truncated:
        if (fate.is == Fate::Is::kept)
          nodes_[node_of_.at(change.file)].bytes.resize(static_cast<std::size_t>(change.offset));
        break;
      case Kind::removed:
        if (name_kept) names_.erase(change.path);
        break;
      case Kind::synced:
      case Kind::synced_directory:
        break;
    }
  }

  // The files the names hold; the disk is used up.
  DiskFiles take_files() {
    std::map<int, int> names_of;
    for (const auto& named : names_) ++names_of[named.second];
    DiskFiles files;
    for (const auto& [path, node] : names_) {
      DiskFile& file = nodes_.at(node);
      // A file of one name gives its bytes up; one of several names, a copy to each.
      files[path.lexically_relative(directory_).string()] =
          names_of[node] == 1 ? std::move(file) : file;
    }
    return files;
  }

 private:
  static void write_piece(std::string& bytes, const DiskChange& change, Piece piece) {
    const auto at = static_cast<std::size_t>(change.offset) + piece.first;
    const std::size_t count = piece.second - piece.first;
    // Past the end, what was never written reads as zeros.
    if (bytes.size() < at + count) bytes.resize(at + count, '\0');
    bytes.replace(at, count, change.bytes, piece.first, count);
  }

  static void write(std::string& bytes, const DiskChange& change, const Fate& fate) {
    const std::vector<Piece> pieces = pieces_of(change);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const bool kept = fate.is == Fate::Is::kept || (fate.is == Fate::Is::cut && i < fate.piece) ||
                        (fate.is == Fate::Is::holed && i != fate.piece);
      if (kept) write_piece(bytes, change, pieces[i]);
    }
  }

  static inline const mode_t kMask = file_mask();
  fs::path directory_;
  std::map<fs::path, int> names_;
  std::map<int, DiskFile> nodes_;
  std::map<int, int> node_of_;  // the recorded file numbers' nodes
};

// A few of first..last: all when they are few, else both ends and the middle.
std::vector<std::size_t> some_of(std::size_t first, std::size_t last) {
  std::vector<std::size_t> chosen;
  if (last < first) return chosen;
  if (last - first < kAllPagesUpTo) {
    for (std::size_t i = first; i <= last; ++i) chosen.push_back(i);
    return chosen;
  }
  for (const std::size_t i : {first, first + 1, first + (last - first) / 2, last - 1, last})
    if (std::find(chosen.begin(), chosen.end(), i) == chosen.end()) chosen.push_back(i);
  return chosen;
}

// Lost or kept for each of `count` things: every combination up to `all_up_to` of them, else all
// kept, all lost, each alone lost or kept, and the first n kept (the order a disk writes back).
std::vector<std::vector<bool>> kept_or_lost(std::size_t count, std::size_t all_up_to) {
  std::vector<std::vector<bool>> choices;
  if (count <= all_up_to) {
    for (std::size_t bits = 0; bits < (std::size_t{1} << count); ++bits) {
      std::vector<bool> kept(count);
      for (std::size_t i = 0; i < count; ++i) kept[i] = ((bits >> i) & 1u) == 0;
      choices.push_back(std::move(kept));
    }
    return choices;
  }
  for (std::size_t n = 0; n <= count; ++n) {
    std::vector<bool> first_kept(count, false);
    std::fill(first_kept.begin(), first_kept.begin() + static_cast<std::ptrdiff_t>(n), true);
    choices.push_back(std::move(first_kept));
  }
  for (std::size_t i = 0; i < count; ++i) {
    std::vector<bool> lost_alone(count, true), kept_alone(count, false);
    lost_alone[i] = false;
    kept_alone[i] = true;
    choices.push_back(std::move(lost_alone));
    choices.push_back(std::move(kept_alone));
  }
  return choices;
}

// The fates of the pending content changes `pending` (indices into `changes`).
std::vector<std::vector<Fate>> content_fates(const std::vector<DiskChange>& changes,
                                             const std::vector<std::size_t>& pending) {
  std::vector<std::vector<Fate>> fates;
  for (const std::vector<bool>& kept : kept_or_lost(pending.size(), kAllWritesUpTo)) {
    std::vector<Fate> one;
    for (const bool k : kept) one.push_back({k ? Fate::Is::kept : Fate::Is::lost});
    fates.push_back(std::move(one));
  }
  // One write torn at a time: the others all kept, or those before it kept and those after lost.
  for (std::size_t t = 0; t < pending.size(); ++t) {
    const DiskChange& change = changes[pending[t]];
    if (change.kind != Kind::written) continue;
    const std::size_t count = pieces_of(change).size();
    std::vector<Fate> torn;
    for (const std::size_t cut : some_of(1, count - 1)) torn.push_back({Fate::Is::cut, cut});
    // A page lost between kept ones reads as zeros; a lost last page is a shorter write.
    if (count >= 2)
      for (const std::size_t hole : some_of(0, count - 2)) torn.push_back({Fate::Is::holed, hole});
    for (const Fate& fate : torn) {
      for (const bool later_kept : {true, false}) {
        std::vector<Fate> one(pending.size());
        for (std::size_t i = t + 1; i < pending.size(); ++i)
          one[i] = {later_kept ? Fate::Is::kept : Fate::Is::lost};
        one[t] = fate;
        fates.push_back(std::move(one));
      }
    }
  }
  return fates;
}

std::string fate_text(const DiskChange& change, const Fate& fate) {
  const std::string pages = std::to_string(pieces_of(change).size());
  switch (fate.is) {
    case Fate::Is::kept:
      return {};
    case Fate::Is::lost:
      return "lost: " + change.describe();
    case Fate::Is::cut:
      return "torn, its first " + std::to_string(fate.piece) + " of " + pages +
             " pages kept: " + change.describe();
    case Fate::Is::holed:
      return "torn, its page " + std::to_string(fate.piece + 1) + " of " + pages +
             " lost: " + change.describe();
  }
  return {};
}

std::size_t hash_of(const DiskFiles& files) {
  std::size_t hash = files.size();
  const auto mix = [&hash](std::size_t value) {
    hash ^= value + 0x9e3779b97f4a7c15u + (hash << 6) + (hash >> 2);
  };
  for (const auto& [name, file] : files) {
    mix(std::hash<std::string>{}(name));
    mix(std::hash<std::string>{}(file.bytes));
    mix(file.mode);
  }
  return hash;
}

}  // namespace

DiskFiles files_of(const fs::path& directory) {
  DiskFiles files;
  for (const auto& entry : fs::directory_iterator(directory)) {
    if (!entry.is_regular_file()) continue;
    struct stat info {};
    ::stat(entry.path().c_str(), &info);
    files[entry.path().filename().string()] = {read_file(entry.path()),
                                               static_cast<mode_t>(info.st_mode & 07777)};
  }
  return files;
}

void write_disk_files(const fs::path& directory, const DiskFiles& files) {
  for (const auto& [name, file] : files) {
    write_file(directory / name, file.bytes);
    fs::permissions(directory / name, static_cast<fs::perms>(file.mode));
  }
}

CrashStateCounts crash_states(const DiskFiles& before, const std::vector<DiskChange>& changes,
                              const fs::path& directory,
                              const std::function<void(const CrashState&)>& each) {
  CrashStateCounts counts;
  std::unordered_set<std::size_t> seen;
  for (std::size_t made = 0; made <= changes.size(); ++made) {
    // What the changes up to the stop left not yet durable.
    std::vector<std::size_t> content, names;
    for (std::size_t i = 0; i < made; ++i) {
      const DiskChange& change = changes[i];
      const auto synced_later = [&](auto is_sync) {
        for (std::size_t j = i + 1; j < made; ++j)
          if (is_sync(changes[j])) return true;
        return false;
      };
      if (is_content(change.kind) && !synced_later([&](const DiskChange& later) {
            return later.kind == Kind::synced && later.file == change.file;
          }))
        content.push_back(i);
      if (is_entry(change.kind) && !synced_later([&](const DiskChange& later) {
            return later.kind == Kind::synced_directory && later.path == change.path.parent_path();
          }))
        names.push_back(i);
    }
    for (const std::vector<Fate>& fates : content_fates(changes, content)) {
      for (const std::vector<bool>& kept : kept_or_lost(names.size(), kAllNamesUpTo)) {
        ++counts.combinations;
        std::map<std::size_t, Fate> fate_of;
        for (std::size_t i = 0; i < content.size(); ++i) fate_of[content[i]] = fates[i];
        std::map<std::size_t, bool> name_kept;
        std::vector<fs::path> lost_names;
        for (std::size_t i = 0; i < names.size(); ++i) {
          const fs::path& name = changes[names[i]].path;
          // A name's changes reach the disk in their order: after one is lost, so are the rest.
          const bool lost_before =
              std::find(lost_names.begin(), lost_names.end(), name) != lost_names.end();
          name_kept[names[i]] = kept[i] && !lost_before;
          if (!name_kept[names[i]]) lost_names.push_back(name);
        }
        Disk disk(before, directory);
        for (std::size_t i = 0; i < made; ++i) {
          const auto fate = fate_of.find(i);
          const auto name = name_kept.find(i);
          disk.apply(changes[i], fate == fate_of.end() ? Fate{} : fate->second,
                     name == name_kept.end() || name->second);
        }
        CrashState state{made, {}, disk.take_files()};
        if (!seen.insert(hash_of(state.files)).second) continue;
        ++counts.distinct;
        state.how = "stopped after " + std::to_string(made) + " of " +
                    std::to_string(changes.size()) + " changes";
        if (made > 0) state.how += " (the last: " + changes[made - 1].describe() + ")";
        for (const auto& [index, fate] : fate_of)
          if (fate.is != Fate::Is::kept) state.how += "; " + fate_text(changes[index], fate);
        for (const auto& [index, is_kept] : name_kept)
          if (!is_kept) state.how += "; name lost: " + changes[index].describe();
        each(state);
      }
    }
  }
  return counts;
}

DiskFiles files_after(const DiskFiles& before, const std::vector<DiskChange>& changes,
                      const fs::path& directory) {
  Disk disk(before, directory);
  for (const DiskChange& change : changes) disk.apply(change, Fate{}, true);
  return disk.take_files();
}

}  // namespace replypad::testing
