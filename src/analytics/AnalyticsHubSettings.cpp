/*
 * Turns JSON, from a text or a resource file, into the hub's settings. Parse and Load differ only
 * in where the document comes from; both hand it to Read, which checks it member by member. Read
 * fills a local copy and moves it to the caller's only at the end, so a rejected document changes
 * nothing there.
 */
#include "analytics/AnalyticsHubSettings.h"

#include "platform/core/Resources.h"
#include "platform/json/Json.h"

namespace {

// Appends the named types to `out` in file order. An absent list adds nothing and is no error.
// Entries ahead of a bad one stay in `out`, which does no harm because Read then drops its whole
// copy: ["AppsFlyer", "Foo"] fails at index 1 with AppsFlyer already added.
bool ReadTargets(JsonReader& r, const char* key, std::vector<AnalyticsSourceType>& out) {
    JsonValue list = r.Array(key, false);
    for (size_t i = 0; r.ok() && list.Exists() && i < list.Size(); ++i) {
        const std::string where = std::string(key) + "[" + std::to_string(i) + "]";
        // The kind is checked before the text is taken, so a number or an object ends in the same
        // error as an unknown name.
        const std::optional<AnalyticsSourceType> type =
            list[i].IsString() ? ParseAnalyticsSourceType(list[i].AsString()) : std::nullopt;
        // Amplitude is a type without a source here: a list naming it would lose what it sends there.
        if (!type || *type == AnalyticsSourceType::Amplitude) {
            r.Fail(where, "expected \"AppsFlyer\", \"GameAnalytics\" or \"Firebase\"");
            return false;
        }
        out.push_back(*type);
    }
    return r.ok();
}

bool Read(const JsonDocument& doc, const std::string& fileName, AnalyticsHubSettings& out,
          std::string& error) {
    AnalyticsHubSettings read;
    std::string err;
    // Both readers write to this one `err`, so a fault inside "appsFlyer" is reported the same way
    // as one at the top level.
    JsonReader r(doc.Root(), "", err);
    if (!doc.Root().IsObject()) r.Fail("", std::string("expected an object, found ") + doc.Root().KindName());
    JsonValue af = r.ok() ? r.Object("appsFlyer") : JsonValue();
    if (r.ok()) {
        JsonReader a(af, "appsFlyer", err);
        a.Text("devKey", read.devKey);
        if (a.ok()) a.Text("appID", read.appID);
        if (a.ok()) a.Bool("isDebug", read.isDebug, false);
        if (a.ok()) a.Bool("getConversionData", read.getConversionData, false);
    }
    if (r.ok()) ReadTargets(r, "crossPromoImpressionTargets", read.crossPromoImpressionTargets);
    if (r.ok()) ReadTargets(r, "crossPromoAttributionTargets", read.crossPromoAttributionTargets);
    if (!r.ok()) {
        error = fileName + ": " + err;
        return false;
    }
    out = std::move(read);
    return true;
}

}  // namespace

bool AnalyticsHubSettings::Parse(const std::string& text, const std::string& fileName,
                                 AnalyticsHubSettings& out, std::string& error) {
    JsonDocument doc;
    std::string inner;
    // The parser's message goes to `inner` first so that the file name can be put in front of it.
    if (!ParseJson(text, doc, inner)) {
        error = fileName + ": " + inner;
        return false;
    }
    return Read(doc, fileName, out, error);
}

bool AnalyticsHubSettings::Load(const std::string& resourceName, AnalyticsHubSettings& out,
                                std::string& error) {
    const std::string path = Resources::Path(resourceName + ".json");
    JsonDocument doc;
    if (!ReadJsonFile(path, doc, error)) return false;
    return Read(doc, path, out, error);
}
