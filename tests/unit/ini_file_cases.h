#pragma once
// Settings files as users produce them (other editors, other line ends, "Unicode" saves,
// hand edits), each with what Windows' own profile functions read from it. The native tests
// hold our reader and writer to these values; the Windows tests check the values themselves
// against the system's functions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/ini_file.h"
#include "framework/ini_text_encoding.h"
#include "system/files.h"

namespace ini_cases {

// Names the instances of a parameterised test after their case.
struct CaseName {
  template <class Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};

// What a lookup gives when the key is missing.
inline constexpr const char* kMissing = "(missing)";

struct Lookup {
  const char* section;
  const char* key;
  const char* value;  // UTF-8, or kMissing
};

// Bytes of a file from UTF-8 text: with the encoding's byte-order mark, in that encoding.
inline std::string FileBytes(IniEncoding encoding, const std::string& utf8) {
  return std::string(ByteOrderMark(encoding)) + *EncodeIniText(utf8, encoding);
}

// Shift-JIS bytes (code page 932) of the Japanese texts used below.
inline const std::string kMemoryAnsi = "\x83\x81\x83\x82\x83\x8A";  // メモリ
inline const std::string kZoneAnsi = "\x83\x5D\x81\x5B\x83\x93";    // ゾーン, with "]" and "[" bytes

struct ReadCase {
  const char* name;
  std::string file;
  std::vector<Lookup> lookups;
};

inline std::vector<ReadCase> ReadCases() {
  const std::string japanese = "[TrayIcon]\r\nTrayInfo=3\r\n[Text]\r\nName=メモリ最適化\r\n";
  const std::vector<Lookup> japaneseLookups = {
      {"TrayIcon", "TrayInfo", "3"}, {"text", "name", "メモリ最適化"}, {"Text", "Other", kMissing}};
  return {
      {"CrLf",
       "[TrayIcon]\r\nTrayInfo=3\r\n  PosX =  -2  \r\n",
       {{"TrayIcon", "TrayInfo", "3"}, {"trayicon", "posx", "-2"}, {"TrayIcon", "PosY", kMissing}}},
      {"Lf", "[TrayIcon]\nTrayInfo=3\nPosX=-2\n[Defrag]\nValue=64",
       {{"TrayIcon", "TrayInfo", "3"}, {"TrayIcon", "PosX", "-2"}, {"Defrag", "Value", "64"}}},
      {"CrOnly", "[TrayIcon]\rTrayInfo=3\rPosX=-2\r[Defrag]\rValue=64\r",
       {{"TrayIcon", "TrayInfo", "3"}, {"TrayIcon", "PosX", "-2"}, {"Defrag", "Value", "64"},
        {"TrayIcon", "Value", kMissing}}},
      {"CrCrLf", "[TrayIcon]\r\r\nTrayInfo=3\r\r\n[Defrag]\r\r\nValue=64\r\r\n",
       {{"TrayIcon", "TrayInfo", "3"}, {"Defrag", "Value", "64"}}},
      {"MixedLineEnds", "[TrayIcon]\nTrayInfo=3\r\nPosX=1\r[Defrag]\r\nValue=64\n\rAutoCPU=70",
       {{"TrayIcon", "TrayInfo", "3"}, {"TrayIcon", "PosX", "1"}, {"Defrag", "Value", "64"},
        {"Defrag", "AutoCPU", "70"}, {"TrayIcon", "Value", kMissing}}},
      {"CtrlZAtEnd", "[TrayIcon]\r\nTrayInfo=3\r\nPosX=4\x1A",
       {{"TrayIcon", "TrayInfo", "3"}, {"TrayIcon", "PosX", "4"}}},
      {"CtrlZOwnLine", "[TrayIcon]\r\nTrayInfo=3\r\n\x1A",
       {{"TrayIcon", "TrayInfo", "3"}}},
      {"VerticalTabAndFormFeed", "[TrayIcon]\r\n\vTrayInfo\f=\v3\f\r\n\f[Defrag]\v\r\nValue=\t64\t\r\n",
       {{"TrayIcon", "TrayInfo", "3"}, {"Defrag", "Value", "64"}}},
      {"Utf16Le", FileBytes(IniEncoding::kUtf16Le, japanese), japaneseLookups},
      {"Utf16Be", FileBytes(IniEncoding::kUtf16Be, japanese), japaneseLookups},
      {"Utf16LeLfOnly", FileBytes(IniEncoding::kUtf16Le, "[A]\nk=1\nj=2"),
       {{"A", "k", "1"}, {"A", "j", "2"}}},
      {"Utf8WithMark", FileBytes(IniEncoding::kUtf8, japanese), japaneseLookups},
      {"AnsiCodePage", "[TrayIcon]\r\nTrayInfo=3\r\n[Text]\r\nName=" + kMemoryAnsi + "\r\n[" +
                           kZoneAnsi + "]\r\n" + kZoneAnsi + "=" + kZoneAnsi + "\r\n",
       {{"TrayIcon", "TrayInfo", "3"}, {"Text", "Name", "メモリ"}, {"ゾーン", "ゾーン", "ゾーン"}}},
      // The trail bytes of ゾーン are "]" and "[": the header has no "]" of its own.
      {"AnsiHeaderWithoutBracket", "[A]\r\nk=1\r\n[" + kZoneAnsi + "\r\nj=2\r\n",
       {{"A", "k", "1"}, {"A", "j", "2"}}},
      {"HeaderWithoutBracket", "[TrayIcon]\r\nA=1\r\n[Defrag\r\nB=2\r\n[Defrag]\r\nC=3\r\n",
       {{"TrayIcon", "A", "1"}, {"TrayIcon", "B", "2"}, {"Defrag", "B", kMissing},
        {"Defrag", "C", "3"}}},
      {"BracketInsideName", "[Tray]Icon]\r\nA=1\r\n[ B ] tail\r\nb=2\r\n",
       {{"Tray]Icon", "A", "1"}, {"Tray", "A", kMissing}, {"B", "b", "2"}}},
      {"TwinSections", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n[a]\r\nx=9\r\nz=3\r\n",
       {{"A", "x", "1"}, {"A", "z", kMissing}, {"B", "y", "2"}}},
      {"TwinKeys", "[A]\r\nK=1\r\nk=2\r\n", {{"A", "k", "1"}}},
      // A line without "=" is no key: the key of that name is the next line that has one.
      {"BareKeyThenKey", "[A]\r\nbare\r\nbare=5\r\n", {{"A", "bare", "5"}}},
      {"BareKeysRead", "[section1]\r\nname1=val1\r\nname2=\"val2\"\r\nname3\r\nname4=a\r\n",
       {{"section1", "name1", "val1"}, {"section1", "name2", "val2"}, {"section1", "name3", kMissing},
        {"section1", "name4", "a"}}},
      {"Quotes",
       "[Q]\r\nd=\"a b\"\r\ns=' x '\r\nhalf=\"abc\r\nmixed=\"a'\r\ninner=\"a\" b\"\r\nempty=\"\"\r\n"
       "one=\"\r\n",
       {{"Q", "d", "a b"}, {"Q", "s", " x "}, {"Q", "half", "\"abc"}, {"Q", "mixed", "\"a'"},
        {"Q", "inner", "a\" b"}, {"Q", "empty", ""}, {"Q", "one", "\""}}},
      {"BlanksAndEquals",
       "  [ Defrag ]  \r\n  Value =  64  \r\nEmpty=\r\nBlank=   \r\nEq=a=b\r\n\t\r\n",
       {{"defrag", "VALUE", "64"}, {"Defrag", "Empty", ""}, {"Defrag", "Blank", ""},
        {"Defrag", "Eq", "a=b"}}},
      // Only ASCII blanks are trimmed: an ideographic space belongs to the value.
      {"IdeographicSpace", FileBytes(IniEncoding::kUtf8, "[A]\r\nk=\u30003\u3000\r\n"),
       {{"A", "k", "\u30003\u3000"}}},
      {"OutsideAnySection", "k=1\r\n[A]\r\nx=2\r\n", {{"A", "k", kMissing}, {"A", "x", "2"}}},
      {"CommentLines", "; note=1\r\n[A]\r\n;k=2\r\nk=3\r\n", {{"A", "k", "3"}}},
      {"Empty", "", {{"A", "k", kMissing}}},
  };
}

struct WriteCase {
  const char* name;
  std::string before;
  const char* section;
  const char* key;
  const char* value;  // UTF-8
  std::string after;  // the file as we write it
  std::vector<Lookup> lookups;  // besides the key written
};

inline std::vector<WriteCase> WriteCases() {
  using E = IniEncoding;
  return {
      {"NewFile", "", "TrayIcon", "TrayInfo", "5", "[TrayIcon]\r\nTrayInfo=5\r\n", {}},
      {"ReplaceKeepsSpellingAndNeighbours", "; note\r\n[a]\r\nx = 1 \r\n  K = 1 \r\n\r\n[B]\r\nk=9\r\n",
       "A", "k", "5", "; note\r\n[a]\r\nx = 1 \r\nK=5\r\n\r\n[B]\r\nk=9\r\n",
       {{"A", "x", "1"}, {"B", "k", "9"}}},
      // The bare line stays; the key goes after it, at the end of the section.
      {"BareKeyLineKept", "[A]\r\nk\r\n[B]\r\ny=2\r\n", "A", "k", "5",
       "[A]\r\nk\r\nk=5\r\n[B]\r\ny=2\r\n", {{"B", "y", "2"}}},
      {"ReplaceKeyAfterBareTwin", "[A]\r\nk\r\nk=1\r\n", "A", "k", "5", "[A]\r\nk\r\nk=5\r\n", {}},
      {"ReplaceFirstOfTwins", "[A]\r\nk=1\r\nK=2\r\n", "A", "K", "5", "[A]\r\nk=5\r\nK=2\r\n", {}},
      {"ReplaceLastLineWithoutEnd", "[A]\r\nk=1", "A", "k", "5", "[A]\r\nk=5", {}},
      {"WriteEmptyValue", "[HotKey]\r\nHK_Defrag=Ctrl+D\r\n", "HotKey", "HK_Defrag", "",
       "[HotKey]\r\nHK_Defrag=\r\n", {}},
      {"NewKeyUnderBareHeader", "[A]\r\n[B]\r\ny=2\r\n", "A", "k", "5",
       "[A]\r\nk=5\r\n[B]\r\ny=2\r\n", {{"B", "y", "2"}, {"B", "k", kMissing}}},
      {"NewSectionAfterLineWithoutEnd", "[B]\r\ny=2", "A", "k", "5",
       "[B]\r\ny=2\r\n[A]\r\nk=5\r\n", {{"B", "y", "2"}}},
      {"KeyOutsideSectionsDoesNotCount", "k=1\r\n", "A", "k", "5", "k=1\r\n[A]\r\nk=5\r\n", {}},
      {"NewKeyInLfFile", "[A]\nx=1\n\n[B]\ny=2\n", "A", "k", "5", "[A]\nx=1\nk=5\n\n[B]\ny=2\n",
       {{"A", "x", "1"}, {"B", "y", "2"}}},
      {"NewSectionInCrFile", "[B]\ry=2\r", "A", "k", "5", "[B]\ry=2\r[A]\rk=5\r", {{"B", "y", "2"}}},
      {"NewKeyInCrCrLfFile", "[A]\r\r\nx=1\r\r\n", "A", "k", "5", "[A]\r\r\nx=1\r\r\nk=5\r\n",
       {{"A", "x", "1"}}},
      {"NewKeyAfterLineWithoutEnd", "[A]\r\nx=1", "A", "k", "5", "[A]\r\nx=1\r\nk=5\r\n", {}},
      {"NewKeyBeforeCtrlZ", "[A]\r\nx=1\r\n\x1A", "A", "k", "5", "[A]\r\nx=1\r\nk=5\r\n\x1A",
       {{"A", "x", "1"}}},
      {"NewKeyGoesToFirstTwinSection", "[A]\r\nx=1\r\n[B]\r\n[a]\r\nk=1\r\n", "A", "k", "5",
       "[A]\r\nx=1\r\nk=5\r\n[B]\r\n[a]\r\nk=1\r\n", {{"A", "x", "1"}}},
      {"NewKeyAfterBrokenHeader", "[A]\r\nx=1\r\n[B\r\ny=2\r\n", "A", "k", "5",
       "[A]\r\nx=1\r\n[B\r\ny=2\r\nk=5\r\n", {{"A", "y", "2"}, {"B", "y", kMissing}}},
      {"AnsiJapaneseValue", "[Text]\r\nName=x\r\n", "Text", "Name", "メモリ",
       "[Text]\r\nName=" + kMemoryAnsi + "\r\n", {}},
      {"Utf16LeNewKey", FileBytes(E::kUtf16Le, "[Text]\r\nName=x\r\n"), "Text", "Title",
       "最適化", FileBytes(E::kUtf16Le, "[Text]\r\nName=x\r\nTitle=最適化\r\n"),
       {{"Text", "Name", "x"}}},
      {"Utf16BeReplace", FileBytes(E::kUtf16Be, "[Text]\nname=x\n"), "TEXT", "Name", "😀",
       FileBytes(E::kUtf16Be, "[Text]\nname=😀\n"), {}},
      {"Utf8WithMarkNewSection", FileBytes(E::kUtf8, "[A]\r\nk=é"), "テキスト", "名前", "値",
       FileBytes(E::kUtf8, "[A]\r\nk=é\r\n[テキスト]\r\n名前=値\r\n"), {{"A", "k", "é"}}},
  };
}

// The system's files, with every content read of one path kept: what a reader of ours saw.
class WatchedReads : public SettingsFiles {
 public:
  explicit WatchedReads(std::string path) : path_(std::move(path)) {}
  std::vector<std::string> seen;

  ReadOutcome Read(const std::string& path, std::string& content) override {
    const ReadOutcome outcome = real_.Read(path, content);
    if (path == path_ && outcome == ReadOutcome::kRead) seen.push_back(content);
    return outcome;
  }
  ReadOutcome OpenForUpdate(const std::string& path) override { return real_.OpenForUpdate(path); }
  FileShape Shape(const std::string& path) override { return real_.Shape(path); }
  bool WriteNew(const std::string& path, const std::string& content) override { return real_.WriteNew(path, content); }
  bool RenameOver(const std::string& from, const std::string& to) override { return real_.RenameOver(from, to); }
  bool Remove(const std::string& path) override { return real_.Remove(path); }
  bool Overwrite(const std::string& path, const std::string& content) override { return real_.Overwrite(path, content); }
  std::vector<std::string> NamesIn(const std::string& folder) override { return real_.NamesIn(folder); }
  std::unique_ptr<FileLock> Lock(const std::string& path, bool exclusive) override {
    return real_.Lock(path, exclusive);
  }

 private:
  SettingsFiles& real_ = SystemSettingsFiles();
  std::string path_;
};

// What a second process writes in round i: TurnEntries(i % 2), values of different lengths, so
// that a write in place moves the file's end and a part of one would show.
inline std::vector<TIniFile::Entry> TurnEntries(int turn) {
  return {{"S", "K", turn ? "b" : "a"},
          {"S", "L", std::string(turn ? 600 : 1900, turn ? 'b' : 'a')},
          {"T", "End", turn ? "b" : "a"}};
}

}  // namespace ini_cases
