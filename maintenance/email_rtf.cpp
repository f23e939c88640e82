#include "maintenance/email_rtf.h"

#include <QColor>
#include <QList>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Text as RTF writes it: the specials escaped, characters beyond ASCII as \uN with "?" for
// readers without Unicode.
void RtfEscreveTexto(QByteArray& out, const QString& texto) {
  for (QChar c : texto) {
    const ushort u = c.unicode();
    if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
      out += '\\';
      out += char(u);
    } else if (u == 0x2028 || u == QChar::LineSeparator) {
      out += "\\line ";
    } else if (u == '\t') {
      out += "\\tab ";
    } else if (u >= 0x20 && u < 0x80) {
      out += char(u);
    } else if (u >= 0x80) {
      out += "\\u" + QByteArray::number(qint16(u)) + '?';
    }
  }
}

int RtfIndice(QStringList& lista, const QString& valor) {
  qsizetype i = lista.indexOf(valor);
  if (i < 0) {
    lista << valor;
    i = lista.size() - 1;
  }
  return int(i);
}

struct RtfEstado {
  bool negrito = false, italico = false, sublinhado = false;
  int tamanhoMeios = 20;  // half-points
  int fonte = -1, cor = 0;
  bool pular = false;  // inside a destination whose text is not shown
  int ucPular = 1;     // characters that follow a \uN
};

}  // namespace

QByteArray DocumentoParaRtf(const QTextDocument& doc) {
  QStringList fontes, cores;
  QByteArray corpo;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    corpo += "\\pard";
    const Qt::Alignment a = b.blockFormat().alignment();
    if (a & Qt::AlignHCenter) corpo += "\\qc";
    else if (a & Qt::AlignRight) corpo += "\\qr";
    else corpo += "\\ql";
    corpo += ' ';
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      const QTextCharFormat cf = f.charFormat();
      corpo += '{';
      const QStringList familias = cf.fontFamilies().toStringList();
      const QString familia = familias.isEmpty() ? doc.defaultFont().family() : familias.first();
      corpo += "\\f" + QByteArray::number(RtfIndice(fontes, familia));
      const double pontos = cf.fontPointSize() > 0 ? cf.fontPointSize() : doc.defaultFont().pointSizeF();
      corpo += "\\fs" + QByteArray::number(qRound(pontos * 2));
      if (cf.fontWeight() >= QFont::Bold) corpo += "\\b";
      if (cf.fontItalic()) corpo += "\\i";
      if (cf.fontUnderline()) corpo += "\\ul";
      if (cf.foreground().style() != Qt::NoBrush)
        corpo += "\\cf" + QByteArray::number(RtfIndice(cores, cf.foreground().color().name()) + 1);
      corpo += ' ';
      RtfEscreveTexto(corpo, f.text());
      corpo += '}';
    }
    if (b.next().isValid()) corpo += "\\par\r\n";
  }
  QByteArray out = "{\\rtf1\\ansi\\deff0{\\fonttbl";
  if (fontes.isEmpty()) fontes << doc.defaultFont().family();
  for (int i = 0; i < fontes.size(); ++i) {
    out += "{\\f" + QByteArray::number(i) + ' ';
    RtfEscreveTexto(out, fontes[i]);
    out += ";}";
  }
  out += "}{\\colortbl;";
  for (const QString& c : cores) {
    const QColor q(c);
    out += "\\red" + QByteArray::number(q.red()) + "\\green" + QByteArray::number(q.green()) +
           "\\blue" + QByteArray::number(q.blue()) + ';';
  }
  out += "}\r\n" + corpo + "}\r\n";
  return out;
}

bool RtfParaDocumento(const QByteArray& rtf, QTextDocument& doc) {
  if (!rtf.trimmed().startsWith("{\\rtf")) return false;
  doc.clear();
  QTextCursor cursor(&doc);
  QStringList fontes;
  QList<QColor> cores;
  QList<RtfEstado> pilha;
  RtfEstado st;
  QString destino;  // "fonttbl", "colortbl" or empty
  QString nomeFonte;
  QColor corAtual(0, 0, 0);
  bool primeiroBloco = true;
  Qt::Alignment alinhamento = Qt::AlignLeft;
  int pularUnicode = 0;

  auto formato = [&] {
    QTextCharFormat f;
    f.setFontWeight(st.negrito ? QFont::Bold : QFont::Normal);
    f.setFontItalic(st.italico);
    f.setFontUnderline(st.sublinhado);
    f.setFontPointSize(st.tamanhoMeios / 2.0);
    if (st.fonte >= 0 && st.fonte < fontes.size()) f.setFontFamilies({fontes[st.fonte]});
    if (st.cor > 0 && st.cor <= cores.size()) f.setForeground(cores[st.cor - 1]);
    return f;
  };
  auto texto = [&](const QString& t) {
    if (st.pular || t.isEmpty()) return;
    if (destino == QLatin1String("fonttbl")) {
      nomeFonte += t;
      return;
    }
    if (!destino.isEmpty()) return;
    if (primeiroBloco) {
      QTextBlockFormat bf;
      bf.setAlignment(alinhamento);
      cursor.setBlockFormat(bf);
      primeiroBloco = false;
    }
    cursor.insertText(t, formato());
  };

  qsizetype i = rtf.indexOf('{');
  while (i < rtf.size()) {
    const char c = rtf[i];
    if (c == '{') {
      pilha << st;
      ++i;
      continue;
    }
    if (c == '}') {
      if (destino == QLatin1String("fonttbl") && !nomeFonte.isEmpty()) {
        fontes << nomeFonte.remove(QLatin1Char(';')).trimmed();
        nomeFonte.clear();
      }
      if (pilha.isEmpty()) break;
      const bool saiuDestino = st.pular && !pilha.last().pular;
      st = pilha.takeLast();
      if (saiuDestino || (!destino.isEmpty() && !st.pular && pilha.size() <= 1)) destino.clear();
      ++i;
      continue;
    }
    if (c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    if (c != '\\') {
      if (pularUnicode > 0) {
        --pularUnicode;
        ++i;
        continue;
      }
      if (destino == QLatin1String("colortbl") && c == ';') {
        cores << corAtual;
        corAtual = QColor(0, 0, 0);
        ++i;
        continue;
      }
      qsizetype j = i;
      while (j < rtf.size() && rtf[j] != '\\' && rtf[j] != '{' && rtf[j] != '}' && rtf[j] != '\r' &&
             rtf[j] != '\n' && !(destino == QLatin1String("colortbl") && rtf[j] == ';'))
        ++j;
      texto(QString::fromLatin1(rtf.mid(i, j - i)));
      i = j;
      continue;
    }
    // A control word or symbol.
    ++i;
    if (i >= rtf.size()) break;
    const char s = rtf[i];
    if (s == '\\' || s == '{' || s == '}') {
      texto(QString(QLatin1Char(s)));
      ++i;
      continue;
    }
    if (s == '*') {
      st.pular = true;
      ++i;
      continue;
    }
    if (s == '\'') {
      const int v = rtf.mid(i + 1, 2).toInt(nullptr, 16);
      if (pularUnicode > 0) --pularUnicode;
      else texto(QString::fromLatin1(QByteArray(1, char(v))));
      i += 3;
      continue;
    }
    if (!std::isalpha(uchar(s))) {
      ++i;
      continue;
    }
    qsizetype j = i;
    while (j < rtf.size() && std::isalpha(uchar(rtf[j]))) ++j;
    const QByteArray palavra = rtf.mid(i, j - i);
    qsizetype k = j;
    if (k < rtf.size() && (rtf[k] == '-' || std::isdigit(uchar(rtf[k])))) ++k;
    while (k < rtf.size() && std::isdigit(uchar(rtf[k]))) ++k;
    const bool temNumero = k > j;
    const int n = temNumero ? rtf.mid(j, k - j).toInt() : 1;
    if (k < rtf.size() && rtf[k] == ' ') ++k;
    i = k;

    if (palavra == "fonttbl" || palavra == "colortbl") {
      destino = QString::fromLatin1(palavra);
    } else if (palavra == "stylesheet" || palavra == "info" || palavra == "pict" ||
               palavra == "header" || palavra == "footer" || palavra == "object") {
      st.pular = true;
    } else if (palavra == "red") {
      corAtual.setRed(n);
    } else if (palavra == "green") {
      corAtual.setGreen(n);
    } else if (palavra == "blue") {
      corAtual.setBlue(n);
    } else if (palavra == "b") {
      st.negrito = !temNumero || n != 0;
    } else if (palavra == "i") {
      st.italico = !temNumero || n != 0;
    } else if (palavra == "ul") {
      st.sublinhado = !temNumero || n != 0;
    } else if (palavra == "ulnone") {
      st.sublinhado = false;
    } else if (palavra == "fs") {
      if (n > 0) st.tamanhoMeios = n;
    } else if (palavra == "f") {
      if (destino.isEmpty()) st.fonte = n;
    } else if (palavra == "cf") {
      st.cor = n;
    } else if (palavra == "plain") {
      st.negrito = st.italico = st.sublinhado = false;
      st.tamanhoMeios = 24;
      st.cor = 0;
    } else if (palavra == "pard") {
      alinhamento = Qt::AlignLeft;
    } else if (palavra == "qc") {
      alinhamento = Qt::AlignHCenter;
    } else if (palavra == "qr") {
      alinhamento = Qt::AlignRight;
    } else if (palavra == "qj") {
      alinhamento = Qt::AlignJustify;
    } else if (palavra == "ql") {
      alinhamento = Qt::AlignLeft;
    } else if (palavra == "uc") {
      st.ucPular = n;
    } else if (palavra == "u") {
      texto(QString(QChar(ushort(qint16(n)))));
      pularUnicode = st.ucPular;
    } else if (palavra == "par") {
      if (!st.pular && destino.isEmpty()) {
        if (primeiroBloco) {
          QTextBlockFormat primeiro;
          primeiro.setAlignment(alinhamento);
          cursor.setBlockFormat(primeiro);
        }
        QTextBlockFormat bf;
        bf.setAlignment(alinhamento);
        cursor.insertBlock(bf);
        primeiroBloco = false;
      }
    } else if (palavra == "line") {
      texto(QString(QChar::LineSeparator));
    } else if (palavra == "tab") {
      texto(QStringLiteral("\t"));
    }
    if (destino.isEmpty() && !st.pular && !primeiroBloco &&
        (palavra == "qc" || palavra == "qr" || palavra == "ql" || palavra == "qj")) {
      QTextBlockFormat bf = cursor.blockFormat();
      bf.setAlignment(alinhamento);
      cursor.setBlockFormat(bf);
    }
  }
  return true;
}
