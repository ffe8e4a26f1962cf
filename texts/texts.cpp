#include "texts/texts.h"

#include <array>
#include <atomic>

namespace {
std::atomic<Language> current{Language::Japanese};

// Each table indexed by name once, at first use.
using Index = std::array<const char*, static_cast<size_t>(TextId::Count)>;

Index MakeIndex(const std::vector<TextEntry>& table) {
  Index index{};
  for (const TextEntry& entry : table) index[static_cast<size_t>(entry.id)] = entry.text;
  return index;
}

const Index& IndexOf(Language language) {
  static const Index japanese = MakeIndex(JapaneseTexts());
  static const Index english = MakeIndex(EnglishTexts());
  return language == Language::English ? english : japanese;
}

// The placeholder at text[i], or 0.
char PlaceholderAt(const char* text, size_t i) {
  if (text[i] != '%') return 0;
  const char kind = text[i + 1];
  return kind == 's' || kind == 'd' ? kind : 0;
}
}  // namespace

const std::vector<TextEntry>& TextsOf(Language language) {
  return language == Language::English ? EnglishTexts() : JapaneseTexts();
}

void SetLanguage(Language language) { current = language; }
Language CurrentLanguage() { return current; }

Language LanguageFor(int32_t choice, uint16_t displayLanguage) {
  switch (static_cast<LanguageChoice>(choice)) {
    case LanguageChoice::Japanese: return Language::Japanese;
    case LanguageChoice::English: return Language::English;
    default: break;
  }
  constexpr uint16_t kPrimaryJapanese = 0x11;
  return (displayLanguage & 0x3FF) == kPrimaryJapanese ? Language::Japanese : Language::English;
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
