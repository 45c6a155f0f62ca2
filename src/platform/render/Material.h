// Materials: a shader name and named properties (colours, floats, vectors, textures),
// shared between renderers by std::shared_ptr. The game reads and writes properties by
// the names its scenes use: "_BaseColor", "_EmissionColor", "_BaseMap", "mainColor".
// Properties come into being when first set; reading one that was never set gives the
// kind's default (clear colour, 0, no texture) and HasProperty tells the two apart.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/ui/Texture.h"

class Material;
using MaterialPtr = std::shared_ptr<Material>;

class Material {
public:
    static constexpr const char* ColorProperty = "_BaseColor";
    static constexpr const char* BaseMapProperty = "_BaseMap";
    static constexpr const char* MainTexProperty = "_MainTex";
    static constexpr const char* EmissionColorProperty = "_EmissionColor";
    static constexpr const char* DefaultShader = "Lit";

    explicit Material(std::string name = "Material", std::string shader = DefaultShader);
    // A copy with every property; a renderer's instance material is made this way.
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    static MaterialPtr Create(std::string name = "Material", std::string shader = DefaultShader);
    // A new material with the same shader and properties, named "<name> (Instance)".
    MaterialPtr Clone() const;

    std::string name;
    // Which program a renderer draws it with ("Lit", "Unlit", ...): the renderer's vocabulary.
    std::string shader;
    // Higher draws later; transparent materials sit above opaque ones.
    int renderQueue = 2000;

    bool HasProperty(std::string_view property) const;

    void SetColor(std::string_view property, const Color& value);
    Color GetColor(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property) const;
    void SetInt(std::string_view property, int value) { SetFloat(property, static_cast<float>(value)); }
    int GetInt(std::string_view property) const { return static_cast<int>(GetFloat(property)); }
    void SetVector(std::string_view property, const Vector4& value);
    Vector4 GetVector(std::string_view property) const;
    void SetTexture(std::string_view property, TextureHandle value);
    TextureHandle GetTexture(std::string_view property) const;

    // "_BaseColor".
    Color color() const { return GetColor(ColorProperty); }
    void SetColor(const Color& value) { SetColor(ColorProperty, value); }
    // "_BaseMap", or "_MainTex" for a material that has only that one.
    TextureHandle mainTexture() const;
    void SetMainTexture(TextureHandle value);

    // Shader variants switched on by name ("_EMISSION").
    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;

    // Counts every change, so a renderer re-uploads only what changed.
    std::uint64_t version() const { return version_; }

    // For the renderer and the inspector.
    using ColorMap = std::map<std::string, Color, std::less<>>;
    using FloatMap = std::map<std::string, float, std::less<>>;
    using VectorMap = std::map<std::string, Vector4, std::less<>>;
    using TextureMap = std::map<std::string, TextureHandle, std::less<>>;
    const ColorMap& colors() const { return colors_; }
    const FloatMap& floats() const { return floats_; }
    const VectorMap& vectors() const { return vectors_; }
    const TextureMap& textures() const { return textures_; }
    const std::set<std::string, std::less<>>& keywords() const { return keywords_; }

private:
    template <typename Map, typename Value>
    void Put(Map& map, std::string_view property, Value value);

    ColorMap colors_;
    FloatMap floats_;
    VectorMap vectors_;
    TextureMap textures_;
    std::set<std::string, std::less<>> keywords_;
    std::uint64_t version_ = 0;
};
