// JPEG pictures decoded through libjpeg, for the wallpaper's "fundo.jpg".
#pragma once

#include <QImage>
#include <QString>

class QByteArray;

// The picture as RGB32, or a null image with `error` set to libjpeg's reason (damaged or
// unsupported data never ends the program: libjpeg's fatal errors return here).
QImage DecodeJpeg(const QByteArray& bytes, QString* error = nullptr);
QImage LoadJpegFile(const QString& fileName, QString* error = nullptr);
