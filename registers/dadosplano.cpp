#include "registers/dadosplano.h"

#include <QDate>
#include <QFile>
#include <QHash>

#include "core/zrtable.h"
#include "platform/dbe/syncscope.h"

std::vector<QStringList> LeCsv(const QByteArray& bytes, QStringList* cabecalho) {
  const QString texto = QString::fromUtf8(bytes);
  std::vector<QStringList> linhas;
  QStringList linha;
  QString campo;
  bool aspas = false, temCampo = false;
  auto fechaCampo = [&] {
    linha << campo;
    campo.clear();
    temCampo = false;
  };
  auto fechaLinha = [&] {
    if (temCampo || !linha.isEmpty()) {
      fechaCampo();
      linhas.push_back(linha);
    }
    linha.clear();
  };
  for (qsizetype i = 0; i < texto.size(); ++i) {
    const QChar ch = texto.at(i);
    if (aspas) {
      if (ch == QLatin1Char('"') && i + 1 < texto.size() && texto.at(i + 1) == QLatin1Char('"'))
        campo += QLatin1Char('"'), ++i;
      else if (ch == QLatin1Char('"'))
        aspas = false;
      else
        campo += ch;
    } else if (ch == QLatin1Char('"')) {
      aspas = temCampo = true;
    } else if (ch == QLatin1Char(',')) {
      fechaCampo();
      temCampo = true;
    } else if (ch == QLatin1Char('\n')) {
      fechaLinha();
    } else if (ch != QLatin1Char('\r')) {
      campo += ch;
      temCampo = true;
    }
  }
  fechaLinha();
  if (!linhas.empty()) {
    if (cabecalho) *cabecalho = linhas.front();
    linhas.erase(linhas.begin());
  }
  return linhas;
}

std::vector<QStringList> LinhasReferencial(const std::vector<QStringList>& linhas) {
  auto data = [](const QString& s) { return QDate::fromString(s, QStringLiteral("dd/MM/yyyy")); };
  // True when a is valid later than b.
  auto posterior = [&](const QStringList& a, const QStringList& b) {
    const QDate fa = data(a.value(4)), fb = data(b.value(4));
    if (fa.isValid() != fb.isValid()) return !fa.isValid();
    if (fa != fb) return fa > fb;
    return data(a.value(3)) > data(b.value(3));
  };
  std::vector<QStringList> saida;
  QHash<QString, size_t> posicao;
  for (const QStringList& l : linhas) {
    const QString codigo = l.value(0).trimmed();
    if (codigo.isEmpty()) continue;
    auto it = posicao.find(codigo);
    if (it == posicao.end()) {
      posicao.insert(codigo, saida.size());
      saida.push_back(l);
    } else if (posterior(l, saida[*it])) {
      saida[*it] = l;
    }
  }
  return saida;
}

int CarregaCsv(TZrTable& tabela, const QStringList& cabecalho,
               const std::vector<QStringList>& linhas) {
  dbe::TBatchScope lote;  // one sync for the whole run
  std::vector<std::pair<int, TField*>> colunas;
  for (int i = 0; i < cabecalho.size(); ++i)
    if (TField* f = tabela.FindField(cabecalho[i].trimmed())) colunas.push_back({i, f});
  int n = 0;
  for (const QStringList& l : linhas) {
    tabela.Append();
    for (const auto& [i, f] : colunas) {
      const QString v = l.value(i);
      if (v.isEmpty()) continue;
      if (f->DataType() == ftDate)
        f->SetAsDateTime(QDateTime(QDate::fromString(v, QStringLiteral("dd/MM/yyyy")), QTime()));
      else
        f->SetAsString(v);
    }
    tabela.Post();
    ++n;
  }
  return n;
}

int CarregaReferencial(const QString& arquivoCsv, TZrTable& ctsd) {
  QFile f(arquivoCsv);
  if (!f.open(QIODevice::ReadOnly)) return -1;
  QStringList cabecalho;
  const std::vector<QStringList> linhas = LinhasReferencial(LeCsv(f.readAll(), &cabecalho));
  // The published columns under the table's names.
  for (QString& c : cabecalho) {
    if (c == QLatin1String("data_ini")) c = QStringLiteral("DATAINIVAL");
    if (c == QLatin1String("data_fim")) c = QStringLiteral("DATAFIMVAL");
  }
  return CarregaCsv(ctsd, cabecalho, linhas);
}
