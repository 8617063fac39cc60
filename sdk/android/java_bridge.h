// The bridge to Android Java classes, called by class, method and field name, answered on the
// desktop by the current device profile (device_profile.h). A call that the Java side would
// reject (unknown class or member, a profile with no Java VM, a failure injected by a test)
// returns a result with an error text instead of a value; nothing is thrown.
//   JavaObject activity = JavaBridge::CurrentActivity();
//   JavaResult pm = activity.Call("getPackageManager");
//   JavaResult tv = pm.object().Call("hasSystemFeature", {std::string("android.software.leanback")});
//   if (tv.ok() && tv.asBool()) ...
// What the desktop answers:
//   Activity: getPackageManager, getPackageName, getApplicationContext
//   Context: getSystemService("uimode") -> UiModeManager: getCurrentModeType
//   PackageManager: hasSystemFeature(name), getPackageInfo(packageName, flags) -> field versionCode
//   android.os.Build: static MANUFACTURER, BRAND, MODEL
//   com.google.android.gms.ads.identifier.AdvertisingIdClient: static getAdvertisingIdInfo(activity)
//     -> getId, isLimitAdTrackingEnabled
//   android.widget.Toast: static LENGTH_LONG, LENGTH_SHORT, makeText(context, text, duration) -> show
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sdk::android {

class JavaObject;
// A Java value as the bridge hands it over: null, boolean, int, string or object.
using JavaValue = std::variant<std::monostate, bool, int, std::string, JavaObject>;
struct JavaResult;

// A reference to a Java object; null when empty. Copies share the object.
class JavaObject {
 public:
  JavaObject() = default;
  bool isNull() const { return !impl_; }
  // The object's Java class name ("" for null).
  const std::string& className() const;
  // Calls an instance method by name.
  JavaResult Call(std::string_view method, const std::vector<JavaValue>& args = {}) const;
  // Reads an instance field by name.
  JavaResult Get(std::string_view field) const;
  // Writes an instance field by name (every copy sees it).
  void Set(std::string_view field, JavaValue value) const;

  struct Impl;

 private:
  friend class JavaBridge;
  explicit JavaObject(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
  std::shared_ptr<Impl> impl_;
};

// The outcome of a bridge call: a value, or the Java exception's text in `error`.
struct JavaResult {
  JavaValue value;
  std::string error;

  bool ok() const { return error.empty(); }
  bool isNull() const { return std::holds_alternative<std::monostate>(value) ||
                               (std::holds_alternative<JavaObject>(value) && std::get<JavaObject>(value).isNull()); }
  // Typed views; a value of another type reads as false, 0, "" or a null object.
  bool asBool() const;
  int asInt() const;
  std::string asString() const;
  JavaObject object() const;
};

// A handle on a Java class, for its static members. Released when it goes out of scope.
class JavaClass {
 public:
  explicit JavaClass(std::string name);
  ~JavaClass();
  JavaClass(const JavaClass&) = delete;
  JavaClass& operator=(const JavaClass&) = delete;
  const std::string& name() const { return name_; }
  // Reads a static field by name.
  JavaResult GetStatic(std::string_view field) const;
  // Calls a static method by name.
  JavaResult CallStatic(std::string_view method, const std::vector<JavaValue>& args = {}) const;

 private:
  std::string name_;
};

class JavaBridge {
 public:
  // The app's running activity (an error result's object is null on a profile without Java).
  static JavaObject CurrentActivity();
  // Class handles alive right now (to check that callers release them).
  static int LiveClassHandles();

  // Test hooks. `member` is "<class>.<name>", e.g. "android.os.Build.MANUFACTURER" or
  // "android.content.pm.PackageManager.getPackageInfo". The next calls of that member fail with
  // `message` (FailMember) or return null (NullMember) until ClearInjections.
  static void FailMember(std::string member, std::string message);
  static void NullMember(std::string member);
  static void ClearInjections();

  // A new object of the named class with no fields set (the bridge's own answers).
  static JavaObject Make(std::string className);
};

}  // namespace sdk::android
