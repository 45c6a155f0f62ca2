/*
 * Serves translated texts from a JSON table through static calls that forward to one
 * DesktopLocalization held by the current engine, so callers share a single current language. The
 * constructor loads the table and picks the starting language. A lookup goes from term to language
 * code to text, while the current language is kept by name, so each translation first turns that
 * name into its code.
 */
#include "platform/sdk/Localization.h"

#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/device/Device.h"
#include "platform/json/Json.h"

namespace {

DesktopLocalization& Package() {
    return Engine::Current()->GetSystem<DesktopLocalization>();
}

}  // namespace

std::string LocalizationManager::CurrentLanguage() {
    return Package().current();
}

void LocalizationManager::SetCurrentLanguage(const std::string& language) {
    Package().SetCurrent(language);
}

bool LocalizationManager::HasLanguage(const std::string& language) {
    return Package().Has(language);
}

std::string LocalizationManager::GetTranslation(const std::string& term) {
    return Package().Translate(term);
}

std::vector<std::string> LocalizationManager::Languages() {
    std::vector<std::string> names;
    for (const auto& l : Package().languages()) names.push_back(l.name);
    return names;
}

DesktopLocalization::DesktopLocalization() {
    std::string error;
    const std::string path = Resources::Path("Localization/terms.json");
    if (!Load(path, error)) {
        Debug::LogError("Localization: " + error + "; texts stay untranslated");
        return;
    }
    const std::string system = Device::SystemLanguage();
    // Load has already made the first language current, so a device language that matches no entry
    // leaves that choice standing.
    for (const Language& l : languages_)
        if (l.system == system) {
            current_ = l.name;
            return;
        }
}

bool DesktopLocalization::Load(const std::string& path, std::string& error) {
    JsonDocument doc;
    if (!ReadJsonFile(path, doc, error, JsonLimits{1u << 20, 8})) return false;
    std::vector<Language> languages;
    std::map<std::string, std::map<std::string, std::string>> terms;
    JsonReader root(doc.Root(), "", error);
    JsonValue list = root.Array("languages");
    for (size_t i = 0; i < list.Size() && root.ok(); ++i) {
        JsonReader r(list[i], "languages[" + std::to_string(i) + "]", error);
        Language l;
        r.Text("name", l.name);
        r.Text("code", l.code);
        r.Text("system", l.system, false);
        languages.push_back(l);
    }
    // An empty list has to fail here because front() is called on it below, which is undefined for
    // an empty vector.
    if (root.ok() && languages.empty()) root.Fail("languages", "no language is listed");
    JsonValue table = root.ok() ? root.Object("terms") : JsonValue{};
    for (const JsonMember& term : table.Members()) {
        // The inner break leaves only one term's texts; this check ends the outer loop.
        if (!root.ok()) break;
        for (const JsonMember& text : term.value.Members()) {
            if (!text.value.IsString()) {
                root.Fail("terms." + std::string(term.key) + "." + std::string(text.key), "text is expected");
                break;
            }
            terms[std::string(term.key)][std::string(text.key)] = text.value.AsString();
        }
    }
    if (!root.ok()) {
        error = path + ": " + error;
        return false;
    }
    // Both tables are built in locals and moved in together once the whole file has passed. A
    // successful reload also puts the current language back to the first one.
    languages_ = std::move(languages);
    terms_ = std::move(terms);
    current_ = languages_.front().name;
    return true;
}

// The pointer goes into languages_, so it must not be kept across a Load, which replaces the
// vector.
const DesktopLocalization::Language* DesktopLocalization::Find(const std::string& name) const {
    for (const Language& l : languages_)
        if (l.name == name) return &l;
    return nullptr;
}

void DesktopLocalization::SetCurrent(const std::string& language) {
    if (Find(language)) current_ = language;
}

bool DesktopLocalization::Has(const std::string& language) const {
    return Find(language) != nullptr;
}

std::string DesktopLocalization::Translate(const std::string& term) const {
    auto it = terms_.find(term);
    if (it == terms_.end()) return {};
    const Language* l = Find(current_);
    if (l) {
        auto text = it->second.find(l->code);
        if (text != it->second.end()) return text->second;
    }
    // With current code "ru", first code "en" and a term holding only "en", the lookup above
    // misses and this one returns the "en" text. A text that is present but empty counts as found.
    auto first = languages_.empty() ? it->second.end() : it->second.find(languages_.front().code);
    return first != it->second.end() ? first->second : std::string();
}
