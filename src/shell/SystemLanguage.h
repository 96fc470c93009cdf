// The device languages the language picker offers, by the platform's language numbers; the name
// of each is the language name the localization tables use.
#pragma once
#include <string>

#include "platform/ComponentRegistry.h"

enum class SystemLanguage {
  English = 10,
  French = 14,
  German = 15,
  Italian = 21,
  Portuguese = 28,
  Russian = 30,
  Spanish = 34,
};

// "English" ... "Spanish"; "Unknown" for any other number.
std::string SystemLanguageName(SystemLanguage language);
// False when the name is none of the languages above.
bool SystemLanguageFromName(const std::string& name, SystemLanguage& out);

// Scene files name a language by its number or by its name ("German").
template <>
struct eng::FieldReader<SystemLanguage> {
  static void read(SystemLanguage& out, const Json& j, LoadContext& c);
};
