// Small routines the report forms and export filters share: the message box with the
// caller's button captions, text utilities, folders and the ANSI code page of text exports.
#pragma once

#include "platform/ui/message_service.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QFont;

// A MessageDlg box whose buttons are relabelled in order by captions; each button keeps its
// result (a relabelled Yes still answers mrYes). Extra captions are ignored.
int MensagemBotoes(const QString& text, const QString& caption, platform::ui::MsgDlgType type,
                   const QStringList& captions, platform::ui::MsgDlgButtons buttons);

// Every occurrence of search replaced, the search ignoring letter case. An empty search
// leaves the text as it is.
QString TrocaTexto(const QString& text, const QString& search, const QString& replacement);

// Width and height of text in font, in pixels of a 96-dpi screen; an empty text is 0 x 0.
QSizeF TamanhoTexto(const QFont& font, const QString& text);

// The short form of a file name where the system has one; here every name is its own.
QString NomeCurtoArquivo(const QString& fileName);
// The user's documents folder.
QString PastaDocumentos();

// Windows-1252, the code page of the text exports and of dot-matrix printing; characters
// outside it become "?".
QByteArray ToAnsi(const QString& text);
QString FromAnsi(const QByteArray& bytes);
