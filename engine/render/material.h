// Shaders and materials. A Shader is a named way of drawing (the renderer and the overlays look
// at the name); a Material is a shader plus named properties (floats, colours, 4-vectors) and a
// main texture. Property names become integer ids once (Shader::PropertyToID) so per-frame code
// sets values by id without string work. Materials can be registered by name and found later.
//   static const int fadeId = Shader::PropertyToID("_FadeAmount");   // once per process
//   auto mat = std::make_shared<Material>(Shader::Find("Sprites/Default"));
//   mat->SetFloat(fadeId, 0.5f);
//   Material::Register("AimGuide", mat);  ...  auto m = Material::Find("AimGuide");
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Texture;

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr bool operator==(const Vector4&) const = default;
};

class Shader {
 public:
  // The built-in shader of that name ("Sprites/Default", "Fader", "Circle"), or null with a warning.
  static std::shared_ptr<Shader> Find(std::string_view name);
  // The id of a property name; the same name always gives the same id. Look it up once.
  static int PropertyToID(std::string_view name);
  const std::string& name() const { return name_; }

  explicit Shader(std::string name) : name_(std::move(name)) {}

 private:
  std::string name_;
};

class Material {
 public:
  // A material of `shader` (null falls back to "Sprites/Default").
  explicit Material(std::shared_ptr<Shader> shader);
  Material(const Material&) = default;
  Material& operator=(const Material&) = default;

  const std::shared_ptr<Shader>& shader() const { return shader_; }
  std::string name;
  // Main texture (null: the 1x1 white texture).
  std::shared_ptr<Texture> mainTexture;

  // Property setters and getters by id; a getter of an unset property returns the default.
  void SetFloat(int id, float value);
  float GetFloat(int id, float fallback = 0.0f) const;
  void SetColor(int id, Color value);
  Color GetColor(int id, Color fallback = Color::white()) const;
  void SetVector(int id, Vector4 value);
  Vector4 GetVector(int id, Vector4 fallback = {}) const;
  bool HasProperty(int id) const;
  // By name (looks the id up each call: keep to set-up code).
  void SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToID(name), value); }
  float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
  void SetColor(std::string_view name, Color value) { SetColor(Shader::PropertyToID(name), value); }
  void SetVector(std::string_view name, Vector4 value) { SetVector(Shader::PropertyToID(name), value); }
  // The "_Color" property (white when unset).
  Color color() const;
  void set_color(Color c);

  // Registers a material under a name (replaces an earlier one); Find returns it or null.
  static void Register(std::string name, std::shared_ptr<Material> material);
  static std::shared_ptr<Material> Find(std::string_view name);

 private:
  struct Property {
    int id;
    float v[4];
  };
  Property* Slot(int id);
  const Property* Slot(int id) const;
  Property& Ensure(int id);

  std::shared_ptr<Shader> shader_;
  std::vector<Property> props_;
};

}  // namespace engine
