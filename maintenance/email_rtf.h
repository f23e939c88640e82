// E-mail drafts as rich text files ("email.rtf"): the composer's document written as RTF
// 1.x and read back. The writer keeps what the composer can set (font family and size,
// bold, italic, underline, colour, paragraph alignment); the reader takes these and the
// plain text of any RTF file, skipping destinations it does not know (pictures, tables'
// properties, document info).
#pragma once

#include <QByteArray>

class QTextDocument;

QByteArray DocumentoParaRtf(const QTextDocument& documento);
// Replaces the document's contents; false when the bytes are no RTF ("{\rtf" missing).
bool RtfParaDocumento(const QByteArray& rtf, QTextDocument& documento);
