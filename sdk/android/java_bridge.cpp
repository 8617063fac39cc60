/*
 * Imitates the small part of Java that the game reaches through JNI-style calls. A JavaClass
 * handles static members by name and a JavaObject handles instance members; both pass through
 * Intercept first, which refuses when the profile is not Android and applies injected test
 * answers. What remains is looked up in the Methods table, the object's fields or the static
 * functions. Failures come back as a JavaResult with a Java-style message rather than as C++
 * exceptions.
 */
#include "sdk/android/java_bridge.h"

#include <functional>
#include <map>
#include <optional>

#include "engine/platform/app_info.h"
#include "sdk/android/advertising_id.h"
#include "sdk/android/device_profile.h"
#include "sdk/android/toast_overlay.h"

namespace sdk::android {

// The package name the desktop build installs as.
constexpr const char* kPackageName = "com.veskgames.orbitcat";
// Toast durations as the Android class defines them.
constexpr int kLengthShort = 0;
constexpr int kLengthLong = 1;

// The shared body of an object. Copies of a JavaObject point to the same Impl, so a field set
// through one copy is seen through the others.
struct JavaObject::Impl {
  std::string className;
  std::map<std::string, JavaValue, std::less<>> fields;
};

namespace {

using Args = std::vector<JavaValue>;
using Method = std::function<JavaResult(const JavaObject& self, const Args& args)>;

// A planned answer for one member: a null object when returnsNull is set, otherwise an error with
// the message.
struct Injection {
  bool returnsNull = false;
  std::string message;
};

struct BridgeState {
  std::map<std::string, Injection, std::less<>> injections;
  int liveClassHandles = 0;
};

BridgeState& S() {
  static BridgeState s;
  return s;
}

// A result carries either a value with an empty message or, from Error, no value and a message.
JavaResult Value(JavaValue v) { return JavaResult{std::move(v), {}}; }
JavaResult Error(std::string message) { return JavaResult{std::monostate{}, std::move(message)}; }

JavaResult NoJava() { return Error("java.lang.UnsatisfiedLinkError: no Java VM outside an Android device"); }

JavaResult NoSuch(const std::string& cls, std::string_view member, bool field) {
  return Error(std::string(field ? "java.lang.NoSuchFieldError: " : "java.lang.NoSuchMethodError: ") + cls + "." +
               std::string(member));
}

bool IsString(const Args& a, size_t i) { return a.size() > i && std::holds_alternative<std::string>(a[i]); }
bool IsInt(const Args& a, size_t i) { return a.size() > i && std::holds_alternative<int>(a[i]); }
// A null JavaObject does not count as an object, so passing a null activity ends in BadArgs.
bool IsObject(const Args& a, size_t i) {
  return a.size() > i && std::holds_alternative<JavaObject>(a[i]) && !std::get<JavaObject>(a[i]).isNull();
}

JavaResult BadArgs(const std::string& cls, std::string_view member) {
  return Error("java.lang.IllegalArgumentException: wrong arguments for " + cls + "." + std::string(member));
}

JavaObject WithField(JavaObject o, const JavaValue& value, const char* field);

// Instance methods by "<class>.<method>".
const std::map<std::string, Method, std::less<>>& Methods() {
  // Built once, on the first call. The lambdas read CurrentProfile when they run, so a profile
  // change takes effect without rebuilding the table. There is no inheritance: getSystemService is
  // found on a Context but not on an Activity, which must call getApplicationContext first.
  static const std::map<std::string, Method, std::less<>> m = {
      {"android.app.Activity.getPackageManager",
       [](const JavaObject&, const Args&) { return Value(JavaBridge::Make("android.content.pm.PackageManager")); }},
      {"android.app.Activity.getPackageName", [](const JavaObject&, const Args&) { return Value(std::string(kPackageName)); }},
      {"android.app.Activity.getApplicationContext",
       [](const JavaObject&, const Args&) { return Value(JavaBridge::Make("android.content.Context")); }},
      {"android.content.Context.getSystemService",
       [](const JavaObject&, const Args& a) {
         if (!IsString(a, 0)) return BadArgs("android.content.Context", "getSystemService");
         if (std::get<std::string>(a[0]) == "uimode") return Value(JavaBridge::Make("android.app.UiModeManager"));
         // Any other service name gives a null object, not an error, so the caller has to test for
         // null.
         return Value(JavaObject{});
       }},
      {"android.app.UiModeManager.getCurrentModeType",
       [](const JavaObject&, const Args&) { return Value(CurrentProfile().uiModeType); }},
      {"android.content.pm.PackageManager.hasSystemFeature",
       [](const JavaObject&, const Args& a) {
         if (!IsString(a, 0)) return BadArgs("android.content.pm.PackageManager", "hasSystemFeature");
         return Value(std::get<std::string>(a[0]) == "android.software.leanback" && CurrentProfile().leanback);
       }},
      {"android.content.pm.PackageManager.getPackageInfo",
       [](const JavaObject&, const Args& a) {
         if (!IsString(a, 0) || !IsInt(a, 1)) return BadArgs("android.content.pm.PackageManager", "getPackageInfo");
         // Only the app's own package exists here. The second argument must be an int, but its
         // value plays no part.
         if (std::get<std::string>(a[0]) != kPackageName)
           return Error("android.content.pm.PackageManager$NameNotFoundException: " + std::get<std::string>(a[0]));
         JavaObject info = JavaBridge::Make("android.content.pm.PackageInfo");
         return Value(WithField(info, engine::AppInfo::versionCode(), "versionCode"));
       }},
      {"com.google.android.gms.ads.identifier.AdvertisingIdClient$Info.getId",
       [](const JavaObject&, const Args&) { return Value(AdvertisingId::Get()); }},
      {"com.google.android.gms.ads.identifier.AdvertisingIdClient$Info.isLimitAdTrackingEnabled",
       [](const JavaObject&, const Args&) { return Value(false); }},
      {"android.widget.Toast.show",
       [](const JavaObject& self, const Args&) {
         // Get goes through Intercept too, so an injected failure on the text field shows up as an
         // empty text, and one on the duration as 0, the short length.
         JavaResult text = self.Get("text");
         JavaResult duration = self.Get("duration");
         ToastOverlay::Enqueue(text.asString(), duration.asInt() == kLengthLong);
         return Value(std::monostate{});
       }},
  };
  return m;
}

// Static fields by "<class>.<field>".
JavaResult StaticField(const std::string& cls, std::string_view field) {
  const DeviceProfile& p = CurrentProfile();
  if (cls == "android.os.Build") {
    if (field == "MANUFACTURER") return Value(p.manufacturer);
    if (field == "BRAND") return Value(p.brand);
    if (field == "MODEL") return Value(p.model);
  } else if (cls == "android.widget.Toast") {
    if (field == "LENGTH_LONG") return Value(kLengthLong);
    if (field == "LENGTH_SHORT") return Value(kLengthShort);
  }
  return NoSuch(cls, field, true);
}

// Static methods.
JavaResult StaticCall(const std::string& cls, std::string_view method, const Args& a) {
  if (cls == "com.google.android.gms.ads.identifier.AdvertisingIdClient" && method == "getAdvertisingIdInfo") {
    if (!IsObject(a, 0)) return BadArgs(cls, method);
    // A device without the id answers with a null object and no error, which callers must tell
    // apart from a failed call.
    if (!CurrentProfile().advertisingIdAvailable) return Value(JavaObject{});
    return Value(JavaBridge::Make("com.google.android.gms.ads.identifier.AdvertisingIdClient$Info"));
  }
  if (cls == "android.widget.Toast" && method == "makeText") {
    if (!IsObject(a, 0) || !IsString(a, 1) || !IsInt(a, 2)) return BadArgs(cls, method);
    JavaObject toast = JavaBridge::Make("android.widget.Toast");
    // The returned handle can be dropped because the copy inside WithField shares its Impl with
    // toast; the field is set on both.
    WithField(toast, a[1], "text");
    return Value(WithField(toast, a[2], "duration"));
  }
  return NoSuch(cls, method, false);
}

// Must list each class that StaticField and StaticCall serve. A class added there but not here
// would still answer ClassNotFoundException.
bool KnownClass(const std::string& cls) {
  return cls == "android.os.Build" || cls == "android.widget.Toast" ||
         cls == "com.google.android.gms.ads.identifier.AdvertisingIdClient";
}

// A test's injected answer for a member, if any.
const Injection* Injected(const std::string& cls, std::string_view member) {
  // Keys are "<class>.<member>", so a field and a method with the same name share one injection.
  // The returned pointer points into the map and is good only until the injections are cleared.
  auto& inj = S().injections;
  if (inj.empty()) return nullptr;
  auto it = inj.find(cls + "." + std::string(member));
  return it == inj.end() ? nullptr : &it->second;
}

// Returns nothing when the normal lookup should go on. The platform test comes first, so
// injections have no effect under the editor profile; they do come before the class, member and
// argument checks, so even an unknown member can be given an answer.
std::optional<JavaResult> Intercept(const std::string& cls, std::string_view member) {
  if (!CurrentProfile().isAndroid) return NoJava();
  if (const Injection* i = Injected(cls, member)) {
    if (i->returnsNull) return Value(JavaObject{});
    return Error(i->message);
  }
  return std::nullopt;
}

JavaObject WithField(JavaObject o, const JavaValue& value, const char* field) {
  o.Set(field, value);
  return o;
}

}  // namespace

// ---- JavaResult ----

bool JavaResult::asBool() const { return std::holds_alternative<bool>(value) && std::get<bool>(value); }
// These readers never throw: a value of another type, or a failed result, reads as false, 0, an
// empty string or a null object. A real 0 and an error look the same here, so check the error
// first where that matters.
int JavaResult::asInt() const { return std::holds_alternative<int>(value) ? std::get<int>(value) : 0; }
std::string JavaResult::asString() const {
  return std::holds_alternative<std::string>(value) ? std::get<std::string>(value) : std::string();
}
JavaObject JavaResult::object() const {
  return std::holds_alternative<JavaObject>(value) ? std::get<JavaObject>(value) : JavaObject{};
}

// ---- JavaObject ----

const std::string& JavaObject::className() const {
  // A null object has no name to refer to, so a static string gives the returned reference
  // something that outlives the call.
  static const std::string none;
  return impl_ ? impl_->className : none;
}

JavaResult JavaObject::Call(std::string_view method, const std::vector<JavaValue>& args) const {
  // The null test has to precede Intercept, which needs the class name, so a null object reports
  // NullPointerException even under the editor profile.
  if (!impl_) return Error("java.lang.NullPointerException: " + std::string(method) + " on a null object");
  if (auto r = Intercept(impl_->className, method)) return *r;
  auto it = Methods().find(impl_->className + "." + std::string(method));
  if (it == Methods().end()) return NoSuch(impl_->className, method, false);
  // Passes the object itself along so that a method such as Toast.show can read the fields set on
  // it.
  return it->second(*this, args);
}

JavaResult JavaObject::Get(std::string_view field) const {
  if (!impl_) return Error("java.lang.NullPointerException: field " + std::string(field) + " of a null object");
  if (auto r = Intercept(impl_->className, field)) return *r;
  auto it = impl_->fields.find(field);
  if (it == impl_->fields.end()) return NoSuch(impl_->className, field, true);
  return Value(it->second);
}

// Can be const because it changes the shared Impl, not the handle. Setting a field on a null
// object does nothing, and Intercept is not consulted.
void JavaObject::Set(std::string_view field, JavaValue value) const {
  if (impl_) impl_->fields[std::string(field)] = std::move(value);
}

// ---- JavaClass ----

JavaClass::JavaClass(std::string name) : name_(std::move(name)) { ++S().liveClassHandles; }
JavaClass::~JavaClass() { --S().liveClassHandles; }

JavaResult JavaClass::GetStatic(std::string_view field) const {
  if (auto r = Intercept(name_, field)) return *r;
  if (!KnownClass(name_)) return Error("java.lang.ClassNotFoundException: " + name_);
  return StaticField(name_, field);
}

JavaResult JavaClass::CallStatic(std::string_view method, const std::vector<JavaValue>& args) const {
  if (auto r = Intercept(name_, method)) return *r;
  if (!KnownClass(name_)) return Error("java.lang.ClassNotFoundException: " + name_);
  return StaticCall(name_, method, args);
}

// ---- JavaBridge ----

JavaObject JavaBridge::CurrentActivity() {
  if (!CurrentProfile().isAndroid) return JavaObject{};
  // One activity serves the whole run, so fields set on it persist. The profile is tested on each
  // call before this line, so switching to the editor still yields null.
  static const JavaObject activity = Make("android.app.Activity");
  return activity;
}

int JavaBridge::LiveClassHandles() { return S().liveClassHandles; }

// Takes the full key: "android.os.Build.MODEL" makes GetStatic("MODEL") on that class fail with
// the message. A later FailMember or NullMember for the same key replaces the earlier one.
void JavaBridge::FailMember(std::string member, std::string message) {
  S().injections[std::move(member)] = Injection{false, std::move(message)};
}

void JavaBridge::NullMember(std::string member) { S().injections[std::move(member)] = Injection{true, {}}; }

void JavaBridge::ClearInjections() { S().injections.clear(); }

// Accepts any class name and sets no fields; a name without entries in Methods gives an object
// whose calls answer NoSuchMethodError.
JavaObject JavaBridge::Make(std::string className) {
  auto impl = std::make_shared<JavaObject::Impl>();
  impl->className = std::move(className);
  return JavaObject(std::move(impl));
}

}  // namespace sdk::android
