// The localisation package as the game calls it: the languages it has, the current one
// (read and set), and the translation of a term into it.
//
// The desktop stand-in reads its languages and terms from Localization/terms.json among the
// resources:
//
//     { "languages": [ { "name": "English (United States)", "code": "en", "system": "English" }, ... ],
//       "terms": { "Damage": { "en": "Damage", "ru": "Урон", ... }, ... } }
//
// and starts in the language whose "system" name is the device's language, else the first.
// A term with no text for the current language translates as the first language's text.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

class LocalizationManager {
public:
    static std::string CurrentLanguage();
    // Nothing changes for a language the package does not have.
    static void SetCurrentLanguage(const std::string& language);
    static bool HasLanguage(const std::string& language);
    // The term in the current language; empty for a term the package does not have.
    static std::string GetTranslation(const std::string& term);
    static std::vector<std::string> Languages();
};

class DesktopLocalization final : public EngineSystem {
public:
    struct Language {
        std::string name;
        std::string code;
        std::string system;
    };

    DesktopLocalization();

    // Reads a table file; false with `error` (the tables stay as they were).
    bool Load(const std::string& path, std::string& error);

    const std::vector<Language>& languages() const { return languages_; }
    const std::string& current() const { return current_; }
    void SetCurrent(const std::string& language);
    bool Has(const std::string& language) const;
    std::string Translate(const std::string& term) const;

private:
    const Language* Find(const std::string& name) const;

    std::vector<Language> languages_;
    // term -> language code -> text
    std::map<std::string, std::map<std::string, std::string>> terms_;
    std::string current_;
};
