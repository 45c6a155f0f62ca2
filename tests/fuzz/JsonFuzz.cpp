// Any text through the JSON reader: refused with an error, or a document whose text parses
// back into the same document.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/json/Json.h"

namespace {
void Check(bool holds) {
    if (!holds) std::abort();
}

// Walks every node through the typed views, as the game's readers do.
void Visit(JsonValue v, int depth) {
    Check(depth <= JsonLimits{}.maxDepth + 1);
    (void)v.KindName();
    (void)v.AsString();
    (void)v.AsInt();
    (void)v.AsFloat();
    (void)v.AsBool();
    for (size_t i = 0; i < v.Size() && v.IsArray(); ++i) Visit(v[i], depth + 1);
    for (const JsonMember& m : v.Members()) {
        Check(v.Member(m.key).Exists());
        Visit(m.value, depth + 1);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    JsonDocument doc;
    std::string error;
    if (!ParseJson(text, doc, error)) {
        Check(!error.empty());
        Check(!doc.Root().Exists() || doc.Root().IsNull());
        return 0;
    }
    Visit(doc.Root(), 0);
    const std::string written = doc.Write();
    JsonDocument again;
    std::string againError;
    Check(ParseJson(written, again, againError));
    Check(again.Write() == written);

    std::string readerError;
    JsonReader r(doc.Root(), "", readerError);
    int i = 0;
    float f = 0.f;
    bool b = false;
    std::string s;
    r.Int("n", i, false, -5, 5);
    r.Float("x", f, false);
    r.Bool("b", b, false);
    r.Text("s", s, false);
    (void)r.Array("a", false);
    (void)r.Object("o", false);
    return 0;
}
