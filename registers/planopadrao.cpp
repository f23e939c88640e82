#include "registers/planopadrao.h"

#include "core/contas.h"
#include "core/zrtable.h"
#include "platform/dbe/syncscope.h"
#include "registers/plano.h"
#include "registers/plano_interno.h"

TContextoPlano ContextoPadraoInicial() {
  TContextoPlano c;
  c.Mascara = QStringLiteral("9\\.9\\.9\\.99\\.99999;0;_");
  c.NumGraus = 5;
  const int larguras[] = {1, 1, 1, 2, 5};
  for (int i = 0; i < 5; ++i) c.Digitos[i + 1] = larguras[i];
  c.ZerosDireita = true;
  c.ZeroEGrau = false;
  c.PontoNoGrau = true;
  return c;
}

TContextoPlano ContextoDoPlanoPadrao(TDataSet& cggp) {
  auto campo = [&](const QString& nome) { return cggp.FieldByName(nome)->AsString().trimmed(); };
  TContextoPlano c;
  for (int i = 1; i <= kMaxGrausConta; ++i)
    c.Digitos[i] = campo(QStringLiteral("DIG_G%1").arg(i)).toInt();
  c.NumGraus = cggp.FieldByName(QStringLiteral("NUM_GRAUS"))->AsInteger();
  if (c.NumGraus <= 0 || c.NumGraus > c.Digitos.NumGraus()) c.NumGraus = c.Digitos.NumGraus();
  c.Mascara = campo(QStringLiteral("CTAMASCARA"));
  c.ZerosDireita = LeZerosDireita(campo(QStringLiteral("ZEROSDIR")));
  c.ZeroEGrau = LeZeroEGrau(campo(QStringLiteral("ZEROEGRAU")));
  c.PontoNoGrau = LePontoNoGrau(campo(QStringLiteral("PTONOGRAU")));
  c.PlanoGeral = campo(QStringLiteral("CODIGO"));
  c.NomeEmpresa = campo(QStringLiteral("NOME"));
  return c;
}

QStringList ListaPlanosPadrao(TZrTable& cggp) {
  QStringList l;
  for (cggp.First(); !cggp.Eof(); cggp.Next())
    l << cggp.FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed() + QStringLiteral(" - ") +
             cggp.FieldByName(QStringLiteral("NOME"))->AsString().trimmed();
  cggp.First();
  return l;
}

std::vector<int> ProfundidadesPorPrefixo(const QStringList& codigos) {
  std::vector<int> d;
  QString p;
  int e = 0;
  for (const QString& c : codigos) {
    const int n = int(std::min(c.size(), p.size()));
    int i = 0;
    while (i < n && c.at(i) == p.at(i)) ++i;
    int prof;
    if (e + 1 < i)
      prof = e + 1;
    else if (i == e)
      prof = c.size() < p.size() ? e - 1 : i;
    else if (i == e + 1)
      prof = c.size() == p.size() ? e : i;
    else
      prof = i;
    prof = std::max(prof, 0);
    d.push_back(prof);
    p = c;
    e = prof;
  }
  return d;
}
