// What the till calls itself and how its window opens. Constants; any thread.
#pragma once

#include "core/build_config.h"

namespace quendrix::identity {

inline constexpr const char* kProductName = "Quendrix";
inline constexpr const char* kVersion = build::kVersion;
inline constexpr const char* kPackageName = "quendrix-pos";
// Names the per-user data folder; kept from version to version so an update finds the store.
inline constexpr const char* kAppId = "com.quendrix.pos.desktop";
inline constexpr const char* kCompany = "quendrix";
inline constexpr const char* kDescription = "Velmora: offline till that syncs with the website";
inline constexpr const char* kUrlScheme = "quendrix";

inline constexpr const char* kWindowLabel = "main";
inline constexpr const char* kWindowTitle = "Velmora · ویلمورا";
inline constexpr int kWindowWidth = 1280;
inline constexpr int kWindowHeight = 800;
inline constexpr int kMinWidth = 900;
inline constexpr int kMinHeight = 600;
// Shown before the first frame is drawn.
inline constexpr const char* kWindowBackground = "#4f46e5";

}  // namespace quendrix::identity
