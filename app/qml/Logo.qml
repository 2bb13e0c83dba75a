import QtQuick

// The product's logo (an open book with a rising bar chart), `size` pixels square.
Image {
    property real size: 34
    width: size
    height: size
    source: "qrc:/assets/logo.svg"
    sourceSize.width: size * 2
    sourceSize.height: size * 2
    smooth: true
    mipmap: true
}
