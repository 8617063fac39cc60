/*
 * Answers device questions and shows toasts by calling Android's Java classes through JavaBridge.
 * Each call yields a JavaResult holding either a value or an error, and a result must be ok before
 * the next step uses its object. Multi-step queries carry the first failure forward to a single
 * check, then log it and return a neutral value. The methods share no state and can be called in
 * any order.
 */
#include "game/services/vesk_android.h"

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
#include "engine/platform/app_info.h"
#include "game/common/log.h"
#include "sdk/android/java_bridge.h"

namespace game {

using engine::AppInfo;
using engine::Debug;
using sdk::android::JavaBridge;
using sdk::android::JavaClass;
using sdk::android::JavaObject;
using sdk::android::JavaResult;

namespace {

bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
  // The size test must come first: std::equal reads as many characters from b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// An error the Java side raised where the game does not catch it: the bridge reports it the
// way an uncaught Java exception is reported, and the caller gets the neutral value.
void ReportUncaught(const std::string& where, const JavaResult& r) {
  Debug::LogError("Uncaught Java exception in " + where + ": " + r.error);
}

}  // namespace

bool VeskAndroid::IsPlayingOnTV() {
  // Off Android the answer is given before the bridge is touched.
  if (!AppInfo::isAndroid()) return false;
  JavaResult pm = JavaBridge::CurrentActivity().Call("getPackageManager");
  if (!pm.ok()) {
    ReportUncaught("IsPlayingOnTV", pm);
    return false;
  }
  JavaResult tv = pm.object().Call("hasSystemFeature", {std::string("android.software.leanback")});
  if (!tv.ok()) {
    ReportUncaught("IsPlayingOnTV", tv);
    return false;
  }
  return tv.asBool();
}

bool VeskAndroid::IsAmazonDevice() {
  JavaClass build("android.os.Build");
  JavaResult manufacturer = build.GetStatic("MANUFACTURER");
  // BRAND is read only when MANUFACTURER succeeded; the empty result is a placeholder that is not
  // read, since failed then refers to manufacturer. When both succeed, failed refers to brand and
  // its ok() lets the code go on.
  JavaResult brand = manufacturer.ok() ? build.GetStatic("BRAND") : JavaResult{};
  const JavaResult& failed = !manufacturer.ok() ? manufacturer : brand;
  if (!failed.ok()) {
    Debug::LogWarning("IsAmazonDevice check failed: " + failed.error);
    return false;
  }
  const std::string m = manufacturer.asString();
  const std::string b = brand.asString();
  if (!m.empty() && EqualsIgnoreCase(m, "Amazon")) return true;
  if (!b.empty() && EqualsIgnoreCase(b, "Amazon")) return true;
  return false;
}

std::optional<std::string> VeskAndroid::FetchAdID() {
  // The editor leaves before any Java call, with a text that is not a real id; callers that send
  // the id on must allow for it.
  if (AppInfo::isEditor()) {
    Debug::Log("EDITOR ID");
    return std::string("EDITOR ID. Check Real Device");
  }
  std::optional<std::string> id;
  JavaClass client("com.google.android.gms.ads.identifier.AdvertisingIdClient");
  JavaResult info = client.CallStatic("getAdvertisingIdInfo", {JavaBridge::CurrentActivity()});
  if (!info.ok()) {
    Debug::LogError("Error getting Advertising ID: " + info.error);
  } else if (info.isNull()) {
    // A call that succeeds but returns null is told apart from one that raised an error; both
    // leave the id unset.
    Debug::LogError("Failed to get Advertising ID.");
  } else {
    JavaResult got = info.object().Call("getId");
    // A null id from getId is not logged as an error; the caller just gets none.
    if (!got.ok()) Debug::LogError("Error getting Advertising ID: " + got.error);
    else if (!got.isNull()) id = got.asString();
  }
  if (AppInfo::isDevelopmentBuild()) Debug::Log("Google Advertising ID: " + id.value_or(""));
  return id;
}

int VeskAndroid::GetAndroidVersionCode() {
  if (!AppInfo::isAndroid()) return -1;
  JavaObject activity = JavaBridge::CurrentActivity();
  JavaResult pm = activity.Call("getPackageManager");
  // When a step fails, its result is copied into the next variable. So name being ok implies that
  // pm is ok, which the use of pm.object() on the next line relies on, and info ends up holding
  // the first error.
  JavaResult name = pm.ok() ? activity.Call("getPackageName") : pm;
  JavaResult info = name.ok() ? pm.object().Call("getPackageInfo", {name.asString(), 0}) : name;
  if (!info.ok()) {
    Debug::LogError("Failed to get version code: " + info.error);
    return -1;
  }
  JavaResult code = info.object().Get("versionCode");
  if (!code.ok()) {
    Debug::LogError("Failed to get version code: " + code.error);
    return -1;
  }
  return code.asInt();
}

void VeskAndroid::ShowToast(const std::string& messageToast, bool useLong) {
  if (!AppInfo::isAndroid()) {
    Debug::Log("EDITOR: " + messageToast);
    return;
  }
  JavaClass toastClass("android.widget.Toast");
  // The duration constant is read from the Toast class rather than written here as a number.
  JavaResult length = toastClass.GetStatic(useLong ? "LENGTH_LONG" : "LENGTH_SHORT");
  JavaResult toast = length.ok() ? toastClass.CallStatic("makeText", {JavaBridge::CurrentActivity(), messageToast,
                                                                       length.asInt()})
                                 : length;
  // makeText only builds the toast; show displays it. A failure in any of the three steps arrives
  // in shown and is reported once.
  JavaResult shown = toast.ok() ? toast.object().Call("show") : toast;
  if (!shown.ok()) ReportUncaught("ShowToast", shown);
}

void VeskAndroid::ShowToastDebug(const std::string& message, bool useLong) {
  if (AppInfo::isDevelopmentBuild()) {
    ShowToast(message, useLong);
    return;
  }
  // Outside development builds the message goes to the log instead; its text is put together only
  // if Log::Info calls the lambda.
  Log::Info([&] { return "Android Toast Msg: " + message; });
}

}  // namespace game
