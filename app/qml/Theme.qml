pragma Singleton
import QtQuick
import Quendrix

// The palette, fonts, sizes and motion switches every screen draws with.
QtObject {
    id: theme

    readonly property bool dark: App.appearance.dark
    readonly property bool rtl: App.language.rtl
    readonly property bool reducedMotion: App.appearance.reducedMotion

    // Accents and status colours, the same in both schemes.
    readonly property color p1: "#6366f1"
    readonly property color p2: "#8b5cf6"
    readonly property color p3: "#ec4899"
    readonly property color ok: "#10b981"
    readonly property color bad: "#e11d48"
    readonly property color warn: "#f59e0b"
    readonly property color amberText: "#b45309"
    // Scheme colours.
    readonly property color ink: dark ? "#e2e8f0" : "#0f172a"
    readonly property color muted: dark ? "#94a3b8" : "#64748b"
    readonly property color bg: dark ? "#0b1020" : "#f1f5f9"
    readonly property color card: dark ? "#131a2e" : "#ffffff"
    readonly property color line: dark ? "#243049" : "#e2e8f0"
    readonly property color soft: dark ? "#0f1629" : "#f8fafc"
    readonly property color hover: dark ? "#1e2748" : "#eef2ff"

    // Left to right: Plus Jakarta Sans; right to left: Noto Naskh Arabic (both bundled).
    readonly property string font: rtl ? "Noto Naskh Arabic" : "Plus Jakarta Sans"
    readonly property string latinFont: "Plus Jakarta Sans"
    readonly property real base: 16

    // Set by the window: layouts change at 860 and at 760 pixels.
    property real windowWidth: 1280
    property real windowHeight: 800
    readonly property bool compact: windowWidth <= 860
    readonly property bool narrow: windowWidth <= 760

    // Animation lengths; zero when the system asks for reduced motion.
    function ms(duration) { return reducedMotion ? 0 : duration }
    // Text in the Arabic script (an Urdu name, Urdu digits) is shaped right only in its own
    // font, whatever the language: that font for such text, else `otherwise` (the
    // language's font when not given).
    function fontFor(text, otherwise) {
        return /[\u0600-\u06ff\u0750-\u077f\ufb50-\ufdff\ufe70-\ufeff]/.test(text)
                ? "Noto Naskh Arabic" : (otherwise || font)
    }
    // `c` at opacity `a`.
    function alpha(c, a) { return Qt.rgba(c.r, c.g, c.b, a) }
}
