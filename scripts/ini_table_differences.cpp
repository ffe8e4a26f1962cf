// How many cases of the settings-file table a reader and writer get wrong: read cases whose
// lookups differ from what the system reads, and write cases after which our own reader or the
// system's way of reading (IniDocument) sees another value, or the file changed its encoding.
// Built by scripts/ini-table-differences.sh against the ini_file.cpp of any revision.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "framework/ini_document.h"
#include "framework/ini_file.h"
#include "tests/unit/ini_file_cases.h"

namespace fs = std::filesystem;
using ini_cases::kMissing;
using ini_cases::Lookup;

static void Put(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

static std::string Get(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

static std::string OursRead(const fs::path& path, const Lookup& l) {
  return TIniFile(path.string()).ReadString(l.section, l.key, kMissing);
}

static std::string SystemWayRead(const std::string& bytes, const Lookup& l) {
  IniDocument::KeyPlace place = IniDocument(bytes).Find(l.section, l.key);
  return place.entry ? place.value : kMissing;
}

int main() {
  const fs::path dir = fs::temp_directory_path() / "velmora-ini-count";
  fs::create_directories(dir);
  const fs::path file = dir / "Velmora.ini";

  int readCases = 0, readWrong = 0, lookups = 0, lookupsWrong = 0;
  for (const ini_cases::ReadCase& c : ini_cases::ReadCases()) {
    ++readCases;
    bool wrong = false;
    Put(file, c.file);
    for (const Lookup& l : c.lookups) {
      ++lookups;
      if (OursRead(file, l) == l.value) continue;
      ++lookupsWrong;
      wrong = true;
      std::printf("  read %s: %s/%s\n", c.name, l.section, l.key);
    }
    readWrong += wrong;
  }

  int writeCases = 0, writeWrong = 0;
  for (const ini_cases::WriteCase& c : ini_cases::WriteCases()) {
    ++writeCases;
    bool wrong = false;
    fs::remove(file);
    if (!c.before.empty()) Put(file, c.before);
    try {
      TIniFile(file.string()).WriteString(c.section, c.key, c.value);
    } catch (...) {
      wrong = true;
    }
    std::vector<Lookup> all = c.lookups;
    all.push_back({c.section, c.key, c.value});
    const std::string bytes = Get(file);
    for (const Lookup& l : all) {
      if (OursRead(file, l) != l.value) {
        wrong = true;
        std::printf("  write %s: our reader on %s/%s\n", c.name, l.section, l.key);
      }
      if (SystemWayRead(bytes, l) != l.value) {
        wrong = true;
        std::printf("  write %s: system's reading of %s/%s\n", c.name, l.section, l.key);
      }
    }
    if (DetectIniEncoding(bytes) != DetectIniEncoding(c.before)) {
      wrong = true;
      std::printf("  write %s: encoding changed\n", c.name);
    }
    writeWrong += wrong;
  }
  std::printf("read cases %d (lookups %d): differing cases %d, lookups %d\n", readCases, lookups,
              readWrong, lookupsWrong);
  std::printf("write cases %d: differing %d\n", writeCases, writeWrong);
  fs::remove_all(dir);
}
