/*
 * Stores shader properties by name in one map per kind and counts changes to them. The property
 * setters go through Put, which inserts or overwrites and raises the version; the getters look up
 * without inserting and fall back to a default. The public name, shader and renderQueue fields are
 * written directly, so changing them does not move the version.
 */
#include "platform/render/Material.h"

Material::Material(std::string name_, std::string shader_) : name(std::move(name_)), shader(std::move(shader_)) {}

MaterialPtr Material::Create(std::string name, std::string shader) {
    return std::make_shared<Material>(std::move(name), std::move(shader));
}

MaterialPtr Material::Clone() const {
    auto copy = std::make_shared<Material>(*this);
    copy->name = name + " (Instance)";
    // The copy counts its changes from zero, so versions of two different materials cannot be
    // compared.
    copy->version_ = 0;
    return copy;
}

template <typename Map, typename Value>
void Material::Put(Map& map, std::string_view property, Value value) {
    // The maps compare string views directly, so a string is allocated only when a property is
    // new. The version rises even if the same value is set again.
    auto it = map.find(property);
    if (it == map.end()) {
        map.emplace(std::string(property), std::move(value));
    } else {
        it->second = std::move(value);
    }
    ++version_;
}

bool Material::HasProperty(std::string_view p) const {
    // The four kinds are separate maps, so one name may exist in several of them at once.
    return colors_.contains(p) || floats_.contains(p) || vectors_.contains(p) || textures_.contains(p);
}

void Material::SetColor(std::string_view p, const Color& value) { Put(colors_, p, value); }
Color Material::GetColor(std::string_view p) const {
    auto it = colors_.find(p);
    return it == colors_.end() ? Color::Clear() : it->second;
}

void Material::SetFloat(std::string_view p, float value) { Put(floats_, p, value); }
float Material::GetFloat(std::string_view p) const {
    auto it = floats_.find(p);
    return it == floats_.end() ? 0.f : it->second;
}

void Material::SetVector(std::string_view p, const Vector4& value) { Put(vectors_, p, value); }
Vector4 Material::GetVector(std::string_view p) const {
    auto it = vectors_.find(p);
    return it == vectors_.end() ? Vector4(0.f) : it->second;
}

void Material::SetTexture(std::string_view p, TextureHandle value) { Put(textures_, p, std::move(value)); }
TextureHandle Material::GetTexture(std::string_view p) const {
    auto it = textures_.find(p);
    return it == textures_.end() ? nullptr : it->second;
}

TextureHandle Material::mainTexture() const {
    // Presence decides, not the value: a base map set to null still hides the other texture.
    if (textures_.contains(BaseMapProperty)) return GetTexture(BaseMapProperty);
    return GetTexture(MainTexProperty);
}

void Material::SetMainTexture(TextureHandle value) {
    // Writes to the slot mainTexture reads from: a material holding only "_MainTex" keeps using
    // it, while one with both or neither gets "_BaseMap".
    const bool legacy = textures_.contains(MainTexProperty) && !textures_.contains(BaseMapProperty);
    SetTexture(legacy ? MainTexProperty : BaseMapProperty, std::move(value));
}

void Material::EnableKeyword(std::string_view keyword) {
    // Enabling a keyword that is already on leaves the version alone, as does disabling one that
    // is off.
    if (keywords_.contains(keyword)) return;
    keywords_.emplace(keyword);
    ++version_;
}

void Material::DisableKeyword(std::string_view keyword) {
    auto it = keywords_.find(keyword);
    if (it == keywords_.end()) return;
    keywords_.erase(it);
    ++version_;
}

bool Material::IsKeywordEnabled(std::string_view keyword) const { return keywords_.contains(keyword); }
