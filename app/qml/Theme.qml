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
    // Scheme colours.
    readonly property color ink: dark ? "#e2e8f0" : "#0f172a"
    readonly property color muted: dark ? "#94a3b8" : "#64748b"
    readonly property color bg: dark ? "#0b1020" : "#f1f5f9"
    readonly property color card: dark ? "#131a2e" : "#ffffff"
    readonly property color line: dark ? "#243049" : "#e2e8f0"
    readonly property color soft: dark ? "#0f1629" : "#f8fafc"
    readonly property color hover: dark ? "#1e2748" : "#eef2ff"
    // Text and figures in an accent's colour: deeper in light, lighter in dark, so that
    // they keep 4.5:1 against cards, fields and the accent's own tints.
    readonly property color okText: dark ? "#34d399" : "#047857"
    readonly property color badText: dark ? "#fb7185" : "#be123c"
    readonly property color accentText: dark ? "#a5b4fc" : "#4f46e5"
    readonly property color amberText: dark ? "#fbbf24" : "#92400e"

    // Left to right: Plus Jakarta Sans; right to left: Noto Naskh Arabic, or Noto
    // Nastaliq Urdu when chosen (all bundled).
    readonly property string urduFont: App.appearance.nastaliq ? "Noto Nastaliq Urdu"
                                                                : "Noto Naskh Arabic"
    readonly property string font: rtl ? urduFont : "Plus Jakarta Sans"
    readonly property string latinFont: "Plus Jakarta Sans"
    // Amounts: Noto Sans, whose figures are all one width, so that columns line up.
    readonly property string numberFont: "Noto Sans"
    // The chosen text size scales every text (small, normal, large).
    readonly property real base: [14, 16, 18][App.appearance.textSize]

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
                ? urduFont : (otherwise || font)
    }
    // `c` (a colour or a colour name such as "white") at opacity `a`. A name has no
    // channels of its own until it is read as a colour.
    function alpha(c, a) {
        const q = Qt.tint(c, "transparent")
        return Qt.rgba(q.r, q.g, q.b, a)
    }
}
