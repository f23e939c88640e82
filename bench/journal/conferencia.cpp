#include "bench/journal/conferencia.h"

#include <QHash>
#include <QString>
#include <cstdio>

#include "bench/journal/dados.h"
#include "core/dinheiro.h"
#include "core/zrtable.h"
#include "journal/tabelas.h"

namespace {

constexpr long kMostradas = 20;

struct TSomas {
  qint64 a = 0, b = 0, c = 0;
  bool visto = false;
};

class TDiferencas {
 public:
  explicit TDiferencas(TConferencia& r) : r_(r) {}
  void operator()(const QString& texto) {
    if (++r_.diferencas <= kMostradas) std::fprintf(stderr, "diferença: %s\n", qPrintable(texto));
  }

 private:
  TConferencia& r_;
};

QString Centavos2(qint64 c) { return QString::number(double(c) / 100, 'f', 2); }

qint64 Cents(TZrTable& t, int pos) {
  TField* f = t.Fields()[pos];
  return f->IsNull() ? 0 : Centavos(f->AsFloat());
}

}  // namespace

TConferencia ConfereArvore() {
  TConferencia r;
  TDiferencas diferenca(r);
  QHash<QString, TSomas> saldos;  // conta + mes: debit, credit
  for (int m = 1; m <= 12; ++m) {
    const QString mes = TextoMes(m);
    QHash<QString, TSomas> docs;  // doc: computed, debit, credit
    long lancamentos = 0;
    qint64 totalMes = 0;
    TZrTable t;
    if (!AbreLancamentosMes(t, kEmpresa, kAno, m)) {
      diferenca(QStringLiteral("CGLA%1 não abriu").arg(mes));
      continue;
    }
    for (t.First(); !t.Eof(); t.Next()) {
      const QString doc = t.Fields()[CGLA::pDOC]->AsString().trimmed();
      const QString deb = t.Fields()[CGLA::pDEB]->AsString().trimmed();
      const QString cred = t.Fields()[CGLA::pCRED]->AsString().trimmed();
      const qint64 v = Cents(t, CGLA::pVALOR);
      TSomas& d = docs[doc];
      d.a += v;
      if (!deb.isEmpty()) {
        d.b += v;
        for (const QString& c : ContaEGrausAcima(deb)) saldos[c + mes].a += v;
      }
      if (!cred.isEmpty()) {
        d.c += v;
        for (const QString& c : ContaEGrausAcima(cred)) saldos[c + mes].b += v;
      }
      ++lancamentos;
      totalMes += v;
    }
    t.Close();
    r.lancamentos += lancamentos;
    r.totalCentavos += totalMes;
    r.documentos += docs.size();

    if (!AbreDocumentosMes(t, kEmpresa, kAno, m)) {
      diferenca(QStringLiteral("CGLS%1 não abriu").arg(mes));
    } else {
      for (t.First(); !t.Eof(); t.Next()) {
        const QString doc = t.Fields()[CGLS::pCODIGO]->AsString().trimmed();
        auto it = docs.find(doc);
        if (it == docs.end()) {
          diferenca(QStringLiteral("CGLS%1 documento %2 sem lançamentos").arg(mes, doc));
          continue;
        }
        const qint64 cal = Cents(t, CGLS::pSOMAVALCAL), deb = Cents(t, CGLS::pSOMAVALDEB),
                     cre = Cents(t, CGLS::pSOMAVALCRE);
        if (it->visto)
          diferenca(QStringLiteral("CGLS%1 documento %2 repetido").arg(mes, doc));
        else if (cal != it->a || deb != it->b || cre != it->c)
          diferenca(QStringLiteral("CGLS%1 documento %2: cal/deb/cre %3 %4 %5, esperado %6 %7 %8")
                        .arg(mes, doc, Centavos2(cal), Centavos2(deb), Centavos2(cre),
                             Centavos2(it->a), Centavos2(it->b), Centavos2(it->c)));
        else if (t.Fields()[CGLS::pPARTIDA]->AsString().trimmed() != CGLS::PartidaSimples)
          diferenca(QStringLiteral("CGLS%1 documento %2: PARTIDA \"%3\"")
                        .arg(mes, doc, t.Fields()[CGLS::pPARTIDA]->AsString()));
        it->visto = true;
      }
      for (auto it = docs.cbegin(); it != docs.cend(); ++it)
        if (!it->visto) diferenca(QStringLiteral("CGLS%1 sem o documento %2").arg(mes, it.key()));
      t.Close();
    }

    if (!AbreMovimentoMes(t, kEmpresa, kAno, m)) {
      diferenca(QStringLiteral("CGMM%1 não abriu").arg(mes));
    } else {
      long linhas = 0;
      qint64 lado[3] = {0, 0, 0};
      for (t.First(); !t.Eof(); t.Next()) {
        ++linhas;
        const int dc = t.Fields()[CGMM::pDC]->AsString().trimmed().toInt();
        lado[dc == 1 || dc == 2 ? dc : 0] += Cents(t, CGMM::pVALOR);
      }
      if (linhas != 2 * lancamentos)
        diferenca(QStringLiteral("CGMM%1: %2 linhas, esperadas %3")
                      .arg(mes).arg(linhas).arg(2 * lancamentos));
      if (lado[1] != totalMes || lado[2] != totalMes || lado[0] != 0)
        diferenca(QStringLiteral("CGMM%1: valores dos lados 1/2 %2 %3, esperado %4")
                      .arg(mes, Centavos2(lado[1]), Centavos2(lado[2]), Centavos2(totalMes)));
      t.Close();
    }
  }

  r.linhasSaldo = saldos.size();
  TZrTable t;
  if (!AbreSaldos(t, kEmpresa, kAno)) {
    diferenca(QStringLiteral("CGSC não abriu"));
    return r;
  }
  for (t.First(); !t.Eof(); t.Next()) {
    const QString conta = t.Fields()[CGSC::pCONTAS]->AsString().trimmed();
    const QString mes = t.Fields()[CGSC::pMES]->AsString().trimmed();
    const QString tipo = t.Fields()[CGSC::pTIPO]->AsString().trimmed();
    if (mes == CGSC::MesAbertura) continue;
    const qint64 deb = Cents(t, CGSC::pDEBITO), cre = Cents(t, CGSC::pCREDITO);
    if (tipo != CGSC::TipoMovimento) {
      diferenca(QStringLiteral("CGSC %1 mês %2 de tipo %3").arg(conta, mes, tipo));
      continue;
    }
    auto it = saldos.find(conta + mes);
    if (it == saldos.end()) {
      diferenca(QStringLiteral("CGSC %1 mês %2 sem lançamentos: %3 %4")
                    .arg(conta, mes, Centavos2(deb), Centavos2(cre)));
      continue;
    }
    if (it->visto)
      diferenca(QStringLiteral("CGSC %1 mês %2 repetida").arg(conta, mes));
    else if (deb != it->a || cre != it->b)
      diferenca(QStringLiteral("CGSC %1 mês %2: débito/crédito %3 %4, esperado %5 %6")
                    .arg(conta, mes, Centavos2(deb), Centavos2(cre), Centavos2(it->a),
                         Centavos2(it->b)));
    it->visto = true;
  }
  for (auto it = saldos.cbegin(); it != saldos.cend(); ++it)
    if (!it->visto)
      diferenca(QStringLiteral("CGSC sem a linha %1 mês %2: %3 %4")
                    .arg(it.key().left(it.key().size() - 2), it.key().right(2),
                         Centavos2(it->a), Centavos2(it->b)));
  return r;
}
