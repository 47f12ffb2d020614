/*
 * Embeds three icon files in the executable's read-only data with assembler incbin directives and
 * returns each as a string_view between its start and end symbols. Each BILVARO_INCBIN puts the
 * file's bytes in its own 16-byte-aligned section between a start label and an _end label, both
 * hidden from other shared objects. The accessors subtract the two labels to get the length.
 */
#include "host/gtk/embedded_icons.h"

// BILVARO_ICON_DIR is the absolute path of host/icons, set by the build; the
// build also recompiles this file when an icon changes (OBJECT_DEPENDS).
#define BILVARO_INCBIN(symbol, file)                          \
  __asm__(".section .rodata." #symbol                         \
          ",\"a\",@progbits\n"                                \
          ".balign 16\n"                                      \
          ".globl " #symbol "\n.hidden " #symbol "\n" #symbol \
          ":\n"                                               \
          ".incbin \"" BILVARO_ICON_DIR "/" file              \
          "\"\n"                                              \
          ".globl " #symbol "_end\n.hidden " #symbol "_end\n" #symbol "_end:\n.previous\n")

BILVARO_INCBIN(bilvaro_tray_icon, "tray-icon-symbolic.svg");
BILVARO_INCBIN(bilvaro_window_icon, "32x32.png");
BILVARO_INCBIN(bilvaro_launcher_icon, "128x128.png");

// C linkage keeps these names unmangled, so they match the labels the assembler defined.
extern "C" const char bilvaro_tray_icon[], bilvaro_tray_icon_end[];
extern "C" const char bilvaro_window_icon[], bilvaro_window_icon_end[];
extern "C" const char bilvaro_launcher_icon[], bilvaro_launcher_icon_end[];

namespace bilvaro::icons {

std::string_view TrayIconSvg() {
  return {bilvaro_tray_icon, static_cast<size_t>(bilvaro_tray_icon_end - bilvaro_tray_icon)};
}

std::string_view WindowIconPng() {
  return {bilvaro_window_icon, static_cast<size_t>(bilvaro_window_icon_end - bilvaro_window_icon)};
}

std::string_view LauncherIconPng() {
  return {bilvaro_launcher_icon,
          static_cast<size_t>(bilvaro_launcher_icon_end - bilvaro_launcher_icon)};
}

}  // namespace bilvaro::icons
