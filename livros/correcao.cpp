#include "livros/correcao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <cmath>
#include <map>
#include <stdexcept>
#include <tuple>

#include "core/assinatura.h"
#include "core/campos.h"
#include "core/contas.h"
#include "core/empresaativa.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "platform/db/dbformat.h"
#include "platform/report/report.h"
#include "platform/ui/message_service.h"

using namespace platform::ui;

namespace {

// Values are rounded half to even before they are added (the asset tables' rule).
qint64 Arredonda4Correcao(const TDataSet& t, const char* campo) {
  const TField* f = t.FindField(QString::fromLatin1(campo));
  return f && !f->IsNull() ? qint64(std::nearbyint(f->AsFloat() * 10000.0)) : 0;
}
qint64 Arredonda2Correcao(const TDataSet& t, const char* campo) {
  const TField* f = t.FindField(QString::fromLatin1(campo));
  return f && !f->IsNull() ? qint64(std::nearbyint(f->AsFloat() * 100.0)) : 0;
}
QDate DataCorrecao(const TDataSet& t, const char* campo) {
  const TField* f = t.FindField(QString::fromLatin1(campo));
  return f && !f->IsNull() ? f->AsDateTime().date() : QDate();
}
QString ChaveBemCorrecao(const TDataSet& t) {
  return TextoCampoSeHouver(t, "CONTA") + QLatin1Char('|') + TextoCampoSeHouver(t, "NUMEROBEM") +
         QLatin1Char('|') + DataCorrecao(t, "DATAAQUIS").toString(QStringLiteral("yyyyMMdd"));
}

struct TUltimoEventoCorrecao {
  QDate data;
  QString bxseq;
  qint64 corInd = 0, corVr = 0, depInd = 0, depVr = 0, depSoma = 0;
};

QString MoedaCorrecao(qint64 centavos) {
  return FormatFloat(QStringLiteral(",0.00"), double(centavos) / 100.0);
}
QString IndiceCorrecao(qint64 decimilesimos) {
  return FormatFloat(QStringLiteral(",0.0000"), double(decimilesimos) / 10000.0);
}

}  // namespace

QDate DataReferenciaCorrecao(const QString& ano, int mes) {
  const QDate primeiro(ano.toInt(), mes, 1);
  return primeiro.isValid() ? primeiro.addMonths(1).addDays(-1) : QDate();
}

std::vector<TLinhaCorrecao> CalculaCorrecao(const QString& empresa, const QString& ano,
                                            const QDate& referencia) {
  if (!referencia.isValid()) throw std::runtime_error("data de referência");
  TZrTable bens, saldos, plano;
  if (!AbreArquivo(bens, QStringLiteral("CGAC"), empresa, ano, {}, false, false, true) ||
      !AbreArquivo(saldos, QStringLiteral("CGAS"), empresa, ano, {}, false, false, true))
    throw std::runtime_error("CGAC/CGAS");
  // The last event of each asset from 1 January to the reference date: by date, and for one
  // date the write-offs (BXSEQ "001".."999") after the depreciation row (empty BXSEQ).
  const QDate inicio(referencia.year(), 1, 1);
  std::map<QString, TUltimoEventoCorrecao> ultimo;
  for (saldos.First(); !saldos.Eof(); saldos.Next()) {
    if (saldos.IsDeleted()) continue;
    const QDate d = DataCorrecao(saldos, "DATA");
    if (!d.isValid() || d < inicio || d > referencia) continue;
    const QString seq = TextoCampoSeHouver(saldos, "BXSEQ");
    TUltimoEventoCorrecao& u = ultimo[ChaveBemCorrecao(saldos)];
    if (u.data.isValid() && std::tie(d, seq) < std::tie(u.data, u.bxseq)) continue;
    u = {d, seq, Arredonda4Correcao(saldos, "CORINDSLD"), Arredonda2Correcao(saldos, "CORVRSLD"),
         Arredonda4Correcao(saldos, "DEPINDSLD"), Arredonda2Correcao(saldos, "DEPVRSLD"),
         Arredonda2Correcao(saldos, "DEPVRSOMA")};
  }
  std::map<std::pair<QString, QString>, TLinhaCorrecao> linhas;  // (kind, account)
  auto linha = [&](const QString& tipo, const QString& conta) -> TLinhaCorrecao& {
    TLinhaCorrecao& l = linhas[{tipo, conta}];
    l.tipo = tipo;
    l.conta = conta;
    return l;
  };
  for (bens.First(); !bens.Eof(); bens.Next()) {
    if (bens.IsDeleted() || TextoCampoSeHouver(bens, "TIPOBEM") != QLatin1String("0")) continue;
    const QDate aquis = DataCorrecao(bens, "DATAAQUIS");
    if (!aquis.isValid() || aquis > referencia) continue;
    TLinhaCorrecao& c = linha(QStringLiteral("C"), TextoCampoSeHouver(bens, "CONTA"));
    TLinhaCorrecao& dep = linha(QStringLiteral("D"), TextoCampoSeHouver(bens, "CTADEP"));
    const auto it = ultimo.find(ChaveBemCorrecao(bens));
    if (it != ultimo.end()) {
      const TUltimoEventoCorrecao& u = it->second;
      c.corSldInd += u.corInd;
      c.corSldVr += u.corVr;
      dep.depSldInd += u.depInd;
      dep.depSldVr += u.depVr;
      if (u.data.year() == referencia.year() && u.data.month() == referencia.month())
        dep.depReal += u.depSoma;
    } else {
      const qint64 balanco = Arredonda2Correcao(bens, "VRBALANCO");
      c.corSldInd += Arredonda4Correcao(bens, "QTIND");
      c.corSldVr += balanco > 0 ? balanco : Arredonda2Correcao(bens, "VRAQUIS");
      dep.depSldInd += Arredonda4Correcao(bens, "QTINDDEP");
      dep.depSldVr += Arredonda2Correcao(bens, "VRDEP");
    }
  }
  std::vector<TLinhaCorrecao> v;
  const bool temPlano = AbreArquivo(plano, QStringLiteral("CGPC"), empresa, ano, {}, false, false, true);
  for (auto& [chave, l] : linhas) {
    if (temPlano && !l.conta.isEmpty() && plano.LocalizaChave({l.conta}))
      l.descricao = TextoCampoSeHouver(plano, "NOME");
    v.push_back(l);
  }
  return v;
}

std::unique_ptr<TLayoutDemonstracao> CriaLayoutCorrecao(const QString& empresa,
                                                        const QString& ano,
                                                        const QDate& referencia, bool separar,
                                                        double ufir,
                                                        const std::vector<TLinhaCorrecao>& linhas) {
  const TEmpresaDemonstracao emp = LeEmpresaDemonstracao(empresa);
  // The account through the chart's mask, when the chart configuration can be read.
  QString mascara;
  TDigitosGrau digitos;
  int graus = 0;
  {
    TZrTable cf;
    if (AbreArquivo(cf, QStringLiteral("CGCF"), empresa, ano, {}, false, false, true)) {
      cf.First();
      if (!cf.Eof()) {
        mascara = TextoCampoSeHouver(cf, "CTAMASCARA");
        for (int g = 1; g <= kMaxGrausConta; ++g)
          digitos[g] =
              TextoCampoSeHouver(cf, QStringLiteral("DIG_G%1").arg(g).toLatin1().constData())
                  .toInt();
        graus = digitos.NumGraus();
      }
    }
  }
  auto conta = [&](const QString& c) {
    return mascara.isEmpty() || graus == 0 ? c : FormataConta(c, mascara, graus, digitos);
  };
  const QString numDoc = emp.NumDoc;
  const QString cnpj = numDoc.isEmpty() ? QString() : FormataDocumento(numDoc, false);
  const QString regua(129, QLatin1Char('-'));
  auto colunas = [](const QString& a, const QString& b, const QString& c) {
    return QString(10, QLatin1Char(' ')) + PreencheEsquerda(a, 24, QLatin1Char(' ')) +
           PreencheEsquerda(b, 26, QLatin1Char(' ')) + PreencheEsquerda(c, 28, QLatin1Char(' '));
  };
  std::vector<TLinhaCabecalhoDem> cab = {
      {{}, QStringLiteral("*** RESULTADO DA APURACAO DOS BENS ***"), QStringLiteral("FLS : %P")},
      {{}, QStringLiteral("ATIVO IMOBILIZADO"), {}},
      {QStringLiteral("EMPRESA : ") + emp.Nome, {}, {}},
      {QStringLiteral("CNPJ : ") + cnpj, {},
       QStringLiteral("INSC.EST. : ") + (emp.InscEst.isEmpty() ? QStringLiteral("ISENTO") : emp.InscEst)},
      {QStringLiteral("DATA DO BALANCO : ") + referencia.toString(QStringLiteral("dd/MM/yyyy")), {},
       QStringLiteral("UFIR : ") + FloatToStr(ufir)},
      {QStringLiteral("NUM.  CONTA                DESCRICAO"), {}, {}},
      {regua, {}, {}},
  };
  std::vector<TLinhaDemonstracao> v;
  QString grupo;
  int numero = 0;
  for (const TLinhaCorrecao& l : linhas) {
    const bool deprec = l.tipo != QLatin1String("C");
    if (l.tipo != grupo) {
      grupo = l.tipo;
      TLinhaDemonstracao g;
      g.texto = deprec ? QStringLiteral("** DEPRECIACAO **") : QStringLiteral("** IMOBILIZADOS **");
      g.brancoAntes = !v.empty();
      g.novaPagina = deprec && separar && !v.empty();
      v.push_back(g);
      TLinhaDemonstracao c;
      c.texto = colunas(deprec ? QStringLiteral("DEPRECIACAO REAL") : QString(),
                        QStringLiteral("SALDO EM UFIR"), QStringLiteral("VALOR EM MOEDA CORRENTE"));
      v.push_back(c);
      TLinhaDemonstracao r;
      r.texto = regua;
      v.push_back(r);
    }
    if (l.conta.isEmpty()) continue;  // depreciation of assets without such an account
    ++numero;
    TLinhaDemonstracao a;
    a.texto = PreencheZeros(QString::number(numero), 3, true) + QStringLiteral("   ") +
              PreencheDireita(conta(l.conta), 20, QLatin1Char(' ')) + QLatin1Char(' ') + l.descricao;
    v.push_back(a);
    TLinhaDemonstracao b;
    b.texto = deprec ? colunas(MoedaCorrecao(l.depReal), IndiceCorrecao(l.depSldInd), MoedaCorrecao(l.depSldVr))
                     : colunas({}, IndiceCorrecao(l.corSldInd), MoedaCorrecao(l.corSldVr));
    v.push_back(b);
  }
  return std::make_unique<TLayoutDemonstracao>(QStringLiteral("LISTAGEM GERAL DE BENS"), std::move(cab),
                                               std::move(v), 0);
}

// ---- the dialog -----------------------------------------------------------------------------

TfrmResultCorMonet::TfrmResultCorMonet(QWidget* dono) : TfrmPadRelMov(dono) {
  setObjectName(QStringLiteral("frmResultCorMonet"));
  setWindowTitle(QStringLiteral("Configurar relatório"));
  auto* g = new QGridLayout(pnlOpcoes);
  g->setContentsMargins(0, 6, 0, 0);
  edtMes = new QComboBox(pnlOpcoes);
  edtMes->setObjectName(QStringLiteral("edtMes"));
  edtMes->setToolTip(QStringLiteral("Informe um mês de referência."));
  static const char* const kMesesCorrecao[] = {
      "01 - Janeiro", "02 - Fevereiro", "03 - Março",    "04 - Abril",
      "05 - Maio",    "06 - Junho",     "07 - Julho",    "08 - Agosto",
      "09 - Setembro", "10 - Outubro",  "11 - Novembro", "12 - Dezembro"};
  for (const char* m : kMesesCorrecao) edtMes->addItem(QString::fromUtf8(m));
  edtMes->setCurrentIndex(0);
  auto* rotulo = new QLabel(QStringLiteral("&Mês de referencia"), pnlOpcoes);
  rotulo->setBuddy(edtMes);
  chkBoxSeparar = NovaCaixa(pnlOpcoes, QStringLiteral("chkBoxSeparar"),
                            QStringLiteral("Separar o imobilizado da depreciação."));
  g->addWidget(rotulo, 0, 0);
  g->addWidget(edtMes, 1, 0);
  g->addWidget(chkBoxSeparar, 2, 0, 1, 2);
  g->setColumnStretch(1, 1);
  g->setRowStretch(3, 1);
  bbtnOK->setEnabled(true);
  bbtnOK->setToolTip(QStringLiteral("Emitir Relatório."));
  bbtnOK->setStatusTip(QStringLiteral("Emitir Relatório."));
  bbtnCancela->setToolTip(QStringLiteral("Fechar tela de configurações."));
  bbtnCancela->setStatusTip(QStringLiteral("Fechar tela de configurações."));
  resize(400, 260);
}

TfrmResultCorMonet::~TfrmResultCorMonet() = default;

void TfrmResultCorMonet::FormShow() {
  TfrmPadRelMov::FormShow();
  DefineTitulo(QStringLiteral("RESULTADO DA APURAÇÃO"));
  ufir_ = ValorPadraoUFIR();
}

QString TfrmResultCorMonet::AnoRelatorio() const {
  return AnoEmpresaEscolhida();
}

void TfrmResultCorMonet::bbtnOKClick() {
  if (emExecucao_) return;
  const QString empresa = EmpresaEscolhida();
  if (empresa.isEmpty()) {
    MessageDlg(QStringLiteral("Empresa não foi informada!"), QStringLiteral("Atenção !"),
               mtInformation, mbOK);
    cmbEmp->setFocus();
    return;
  }
  const QString ano = AnoRelatorio();
  const QDate referencia = DataReferenciaCorrecao(ano, edtMes->currentText().left(2).toInt());
  if (!referencia.isValid()) {
    MessageDlg(QStringLiteral("Exercício da empresa inválido."), QStringLiteral("Atenção !"),
               mtWarning, mbOK);
    return;
  }
  const QScopedValueRollback<bool> guarda(emExecucao_, true);
  ExecutaDemonstracao([&] {
    auto layout = CriaLayoutCorrecao(empresa, ano, referencia, chkBoxSeparar->isChecked(), ufir_,
                                     CalculaCorrecao(empresa, ano, referencia));
    MostraRelatorio(layout->Relatorio(), lblTitRel->text());
  });
}
