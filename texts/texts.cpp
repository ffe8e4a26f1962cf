/*
 * Finds a text by name in a language's table and fills its placeholders. Text() goes through
 * TextOf() and TextIn() to an index built once for all languages, then hands the string to
 * FillPlaceholders(). The only state that changes is the atomic current language, read anew at
 * each lookup, so a switch affects later calls but not strings already built.
 */
#include "texts/texts.h"

#include <array>
#include <atomic>

namespace {
std::atomic<Language> current{Language::Japanese};

// Each table indexed by name once, at first use.
using Index = std::array<const char*, static_cast<size_t>(TextId::Count)>;

// A name the table lacks stays null, which TextIn() takes as missing; of two entries with one name
// the later wins. Ids must lie below TextId::Count, as nothing checks them here.
Index MakeIndex(const std::vector<TextEntry>& table) {
  Index index{};
  for (const TextEntry& entry : table) index[static_cast<size_t>(entry.id)] = entry.text;
  return index;
}

const Index& IndexOf(Language language) {
  static const auto indexes = [] {
    std::array<Index, std::size(kLanguageList)> all{};
    for (size_t i = 0; i < all.size(); ++i) all[i] = MakeIndex(kLanguageList[i].table());
    return all;
  }();
  // InfoOf() returns a reference into kLanguageList itself, so the difference is the entry's
  // position: 1 for English.
  return indexes[static_cast<size_t>(&InfoOf(language) - kLanguageList)];
}

// The placeholder at text[i], or 0.
char PlaceholderAt(const char* text, size_t i) {
  if (text[i] != '%') return 0;
  // After a final '%' this reads the terminating zero, so "100%" stays as written.
  const char kind = text[i + 1];
  return kind == 's' || kind == 'd' ? kind : 0;
}
}  // namespace

const LanguageInfo& InfoOf(Language language) {
  for (const LanguageInfo& info : kLanguageList)
    if (info.language == language) return info;
  return kLanguageList[0];  // not reached: every language has its entry
}

const std::vector<TextEntry>& TextsOf(Language language) { return InfoOf(language).table(); }

std::string LanguageItemName(const LanguageInfo& info) {
  return info.language == CurrentLanguage() ? info.ownName : info.englishName;
}

void SetLanguage(Language language) { current = language; }
Language CurrentLanguage() { return current; }

Language LanguageFor(int32_t choice, uint16_t displayLanguage) {
  // 2 gives entry 1, English; 0, negative numbers and 3 go on to the display language.
  if (choice >= 1 && static_cast<size_t>(choice) <= std::size(kLanguageList)) return kLanguageList[choice - 1].language;
  // The low ten bits are the primary language: 0x0411 gives 0x11, Japanese.
  for (const LanguageInfo& info : kLanguageList)
    if ((displayLanguage & 0x3FF) == info.windowsPrimaryLanguage) return info.language;
  return kFallbackLanguage;
}

const char* TextIn(Language language, TextId id) {
  const auto i = static_cast<size_t>(id);
  if (i >= static_cast<size_t>(TextId::Count)) return "";
  if (const char* text = IndexOf(language)[i]) return text;
  const char* japanese = IndexOf(Language::Japanese)[i];
  return japanese ? japanese : "";
}

const char* TextOf(TextId id) { return TextIn(CurrentLanguage(), id); }

std::string FillPlaceholders(const char* text, std::initializer_list<TextArg> args) {
  std::string out;
  auto next = args.begin();
  for (size_t i = 0; text[i]; ++i) {
    if (PlaceholderAt(text, i)) {
      if (next != args.end()) out += (next++)->Get();
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string Text(TextId id, std::initializer_list<TextArg> args) { return FillPlaceholders(TextOf(id), args); }

std::string PlaceholdersOf(const char* text) {
  std::string kinds;
  for (size_t i = 0; text[i]; ++i)
    if (const char kind = PlaceholderAt(text, i)) {
      kinds += kind;
      ++i;
    }
  return kinds;
}
