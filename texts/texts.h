#pragma once
// Every text the program shows, by name, in the user's language. Each language is one table
// (japanese.cpp, english.cpp) and one entry of kLanguageList below.
//
// A text may hold placeholders, %s and %d, filled in order by Text(). Every table gives each
// text the same placeholders in the same order as the Japanese one (a test checks it); a
// placeholder without an argument is left empty, never read from nowhere.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

enum class Language { Japanese, English };

// The settings file's choice of language: 0 follows the Windows display language; 1 and on
// name the languages of kLanguageList, in its order.
enum class LanguageChoice : int32_t { Automatic = 0 };

enum class TextId {
  // The tray menu, plain and with its figures.
  MenuSystem, MenuUser, MenuGdi, MenuCpu, MenuFreeMemory, MenuNone, MenuOptimise, MenuSetAmount,
  MenuSettings, MenuHelp, MenuAbout, MenuExit,
  MenuSystemFigure, MenuUserFigure, MenuGdiFigure, MenuCpuFigure, MenuFreeMemoryFigure,
  MenuSetAmountFigure,
  // Tooltip, meter, balloons and banners.
  TooltipFigures, MeterNames, MeterValues, ResultTitle, ResultFigures, StartedBesideUnansweringCopy,
  HotkeysHeldElsewhere, HotkeySharedUses,
  // History line under the meter's graph.
  SpanSeconds, SpanMinutes, SpanHours, SpanDays, HistoryNoRun, HistoryRunning, HistoryCancelled,
  HistoryAgo, HistoryNotMeasured, HistoryNoGain, HistoryHalfGone, HistoryHolding, HistoryJoin,
  MenuPercentAmount, MenuLargestAmount,
  // Boxes and error messages.
  ErrorCaption, TrayIconFailed, HotkeySharedBox, HotkeyRefusedBox, NotAnInteger, CannotWrite,
  CannotWriteCharacters, CannotWriteKeptCopy, ListIndexOutOfBounds, NotEnoughTimers, OutOfResources, UnknownError,
  ThreadCreationEnding, AmountAboveLargest,
  // Settings dialog.
  SettingsCaption, ButtonOk, ButtonCancel, SettingsFileLabel,
  PageOptimisation, PageAutomatic, PageRefresh, PageHotkeys, PageDesign, PageOther,
  GroupOptimisation, GroupAutomatic, GroupRefresh, GroupHotkeys, GroupDesign, GroupOther,
  AutoMemoryCheck, AutoMemoryAfter, AutoTimeCheck, AutoTimeAfter, AutoCpuCheck, AutoCpuAfter,
  AutoCpuSecondLine, HotkeyOptimise, HotkeyWindow, HotkeySwitch, HotkeyHint,
  DesignTrayText, DesignTrayBack, DesignMeterText, DesignMeterBack, TransparentCheck,
  HistoryGraphCheck, TrayTaskbarCheck, ResultCheck, TrayTextX, TrayTextY, StartWithWindowsCheck,
  LanguageLabel, LanguageAutomatic,
  // About box.
  AboutCaption,
  // What the latest run did: its menu item, its window and the result balloon's line.
  MenuLastRun, LastRunCaption, LastRunClose, LastRunNone, LastRunEndedLabel, LastRunAmountLabel,
  LastRunFreeLabel, LastRunCacheLabel, LastRunAmount, LastRunCancelled, LastRunChange, LastRunNotKnown,
  LastRunProgram, LastRunBefore, LastRunAfter, LastRunGave, LastRunTookBack, LastRunGone, LastRunMore,
  LastRunUnreadable, LastRunNoGivers, LastRunWentBack, LastRunLaterDue,
  LastRunLaterRead, LastRunNoList, BalloonLargestGiver, BalloonNoGiver,
  Count
};

struct TextEntry {
  TextId id;
  const char* text;
};

// The tables, as written (for the checks of their completeness).
const std::vector<TextEntry>& JapaneseTexts();
const std::vector<TextEntry>& EnglishTexts();
const std::vector<TextEntry>& TextsOf(Language language);

// A language the program speaks: its table; its name in itself and in English (the settings
// page lists it by its own name while it is shown, else by the English one, which every
// language's font can draw); and the primary language of the Windows display languages it is
// chosen for.
struct LanguageInfo {
  Language language;
  const char* ownName;
  const char* englishName;
  uint16_t windowsPrimaryLanguage;
  const std::vector<TextEntry>& (*table)();
};
// Every language, in the order the settings page lists them and the settings file numbers them
// (from 1): a new language goes at the end, so that stored choices keep their meaning.
inline constexpr LanguageInfo kLanguageList[] = {
    {Language::Japanese, "日本語", "Japanese", 0x11, JapaneseTexts},
    {Language::English, "English", "English", 0x09, EnglishTexts},
};
// The language of a display language that no entry is for.
inline constexpr Language kFallbackLanguage = Language::English;
inline constexpr auto kLanguages = [] {
  std::array<Language, std::size(kLanguageList)> languages{};
  for (size_t i = 0; i < languages.size(); ++i) languages[i] = kLanguageList[i].language;
  return languages;
}();
// The entry of a language.
const LanguageInfo& InfoOf(Language language);
// A language's item in the settings page's list, in the language shown now.
std::string LanguageItemName(const LanguageInfo& info);

// The language every text is shown in from now on (the user-interface thread sets it).
void SetLanguage(Language language);
Language CurrentLanguage();
// The language of a choice in the settings file, given the user's Windows display language (a
// language identifier; Japanese is primary language 0x11). Unknown choices are automatic.
Language LanguageFor(int32_t choice, uint16_t displayLanguage);

// A text of the current language (or of the one given); a name missing from a table falls
// back to the Japanese text, never to nothing.
const char* TextOf(TextId id);
const char* TextIn(Language language, TextId id);

// One value of a placeholder, as text.
class TextArg {
 public:
  TextArg(const std::string& text) : text_(text) {}  // NOLINT: written as the value it is
  TextArg(const char* text) : text_(text ? text : "") {}  // NOLINT
  TextArg(int32_t value) : text_(std::to_string(value)) {}  // NOLINT
  TextArg(int64_t value) : text_(std::to_string(value)) {}  // NOLINT
  const std::string& Get() const { return text_; }

 private:
  std::string text_;
};

// The text with its placeholders filled in order.
std::string Text(TextId id, std::initializer_list<TextArg> args = {});
std::string FillPlaceholders(const char* text, std::initializer_list<TextArg> args);
// The placeholders of a text in order ("sd" for "%s … %d").
std::string PlaceholdersOf(const char* text);
