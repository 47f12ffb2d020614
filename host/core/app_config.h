// The compiled-in configuration of bilvaro-desktop. Every value the running host
// needs is here or in the embedded site, except the server the person may name
// in their own settings file (host/core/server_setting.h).
#pragma once

#include <string_view>

namespace bilvaro::config {

inline constexpr std::string_view kProductName = "BilVaro";
inline constexpr std::string_view kVersion = "0.1.0";
// Also the D-Bus application id (single instance) and the launcher entry's name.
inline constexpr std::string_view kIdentifier = "com.bilvaro.desktop";

inline constexpr std::string_view kMainLabel = "main";
inline constexpr std::string_view kWindowTitle = "콩지";
inline constexpr int kWindowWidth = 1280;
inline constexpr int kWindowHeight = 800;
inline constexpr int kMinWindowWidth = 960;
inline constexpr int kMinWindowHeight = 640;

// The private scheme that serves the embedded site. It is neither http nor
// https, which is how the page knows it runs inside the host.
inline constexpr std::string_view kSiteScheme = "bilvaro-app";
inline constexpr std::string_view kSiteOrigin = "bilvaro-app://localhost";
inline constexpr std::string_view kStartPage = "bilvaro-app://localhost/index.html";

// The deep-link scheme registered with the desktop.
inline constexpr std::string_view kDeepLinkScheme = "bilvaro";

inline constexpr std::string_view kTrayId = "main";
inline constexpr std::string_view kTrayTooltip = "콩지";
// A symbolic icon: panels draw it in their own text colour, so it shows on
// light and dark panels alike (what a template image is on macOS).
inline constexpr std::string_view kTrayIconName = "com.bilvaro.desktop-tray-symbolic";

}  // namespace bilvaro::config
