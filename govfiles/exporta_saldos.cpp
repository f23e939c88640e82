#include "govfiles/exporta_saldos.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <functional>
#include <stdexcept>

#include "core/excecoes.h"
#include "core/contas.h"
#include "core/dinheiro.h"
#include "core/empresaativa.h"
#include "core/estruturas.h"
#include "core/funcoes.h"
#include "journal/saldos.h"
#include "core/zrtable.h"
#include "journal/mescontabil.h"
#include "platform/os/treepath.h"
#include "platform/ui/message_service.h"
#include "reporting/funcexport.h"
#include "uikit/spinedit.h"

namespace {

struct TColunaExp {
  const char* cabecalho;
  int largura;
};
constexpr TColunaExp kColunasExp[ceQuantidade] = {
    {"Conta", 20},          {"Cod.reduzido", 13}, {"Descricao", 31},
    {"Grau", 5},            {"Tipo", 5},          {"Saldo anterior", 20},
    {"Debito", 20},         {"Credito", 20},      {"Saldo atual", 20}};

// A line as the file carries it: Windows-1252 bytes; "&Texto" pads and cuts each column by
// bytes, so a reader counting bytes finds every column where the header says.
QByteArray JuntaExp(const QStringList& valores, const TOpcoesExportacao& o,
                    const std::array<int, ceQuantidade>& larguras) {
  QByteArray linha;
  int i = 0;
  for (int c = 0; c < ceQuantidade; ++c) {
    if (!o.colunas[size_t(c)]) continue;
    const QString& v = valores[i++];
    if (o.texto) {
      QByteArray b = ToAnsi(v).left(larguras[size_t(c)]);
      linha += b.leftJustified(larguras[size_t(c)], ' ');
    } else {
      if (i > 1) linha += ';';
      // a ";" in a name would split its line: such a column goes in quotes, its quotes
      // doubled, as delimited-text readers take it
      QString t = v.trimmed();
      if (t.contains(QLatin1Char(';')) || t.contains(QLatin1Char('"')))
        t = QLatin1Char('"') + t.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
            QLatin1Char('"');
      linha += ToAnsi(t);
    }
  }
  return linha;
}

}  // namespace

QList<std::pair<QString, int>> ArquivosExportacao(const TOpcoesExportacao& o) {
  QList<std::pair<QString, int>> r;
  if (o.mesFim > o.mesIni && !o.acumulado) {
    const QFileInfo fi(o.arquivo);
    const QString sufixo = fi.suffix();
    for (int m = o.mesIni; m <= o.mesFim; ++m) {
      const QString mm = QStringLiteral("_") + PreencheZeros(int64_t(m), 2, true);
      // only the extension takes the month: a name without one gets it at its end
      const QString nome = sufixo.isEmpty()
                               ? fi.fileName() + mm
                               : fi.completeBaseName() + mm + QLatin1Char('.') + sufixo;
      r.append({fi.dir().filePath(nome), m});
    }
  } else {
    r.append({o.arquivo, o.mesFim});
  }
  return r;
}

QString ValorExportacao(double valor, bool texto) {
  const qint64 c = Centavos(valor);
  const qint64 a = c < 0 ? -c : c;
  QString inteiro = QString::number(a / 100);
  if (texto) inteiro = inteiro.rightJustified(15, QLatin1Char('0'));
  return (c < 0 ? QStringLiteral("-") : QString()) + inteiro + QLatin1Char(',') +
         QString::number(a % 100).rightJustified(2, QLatin1Char('0'));
}

QStringList ExportaSaldos(const TOpcoesExportacao& o,
                          const std::function<void(const QString&, int, int)>& progresso) {
  TGruposConta grupos;
  CarregaGruposConta(o.empresa, o.ano, grupos);
  const TContextoMes ctx = TContextoMes::DaEmpresa(o.empresa, o.ano, o.mesFim);
  TZrTable plano, saldos;
  if (!AbreArquivo(plano, QStringLiteral("CGPC"), o.empresa, o.ano, {}, false, false, true) ||
      !AbreArquivo(saldos, QStringLiteral("CGSC"), o.empresa, o.ano, {}, false, false, true))
    throw std::runtime_error("Erro ao abrir o plano de contas ou os saldos.");
  std::array<int, ceQuantidade> larguras{};
  for (int c = 0; c < ceQuantidade; ++c) larguras[size_t(c)] = kColunasExp[c].largura;

  QStringList escritos;
  const int total = plano.RecordCount();
  for (const auto& [caminho, mes] : ArquivosExportacao(o)) {
    const QString pasta = QFileInfo(caminho).absolutePath();
    // The default folder lies in the shared tree: made, and reached, without following a link.
    if (!platform::os::MakeTreeFolder(pasta))
      throw std::runtime_error(("Erro ao criar o diretório: " + pasta).toStdString());
    // the interchange files are ANSI with CR LF, whatever system writes them
    QByteArray s;
    if (o.cabecalho) {
      QStringList cab;
      for (int c = 0; c < ceQuantidade; ++c)
        if (o.colunas[size_t(c)]) cab << QString::fromLatin1(kColunasExp[c].cabecalho);
      s += JuntaExp(cab, o, larguras) + "\r\n";
    }
    int n = 0;
    for (plano.First(); !plano.Eof(); plano.Next()) {
      ++n;
      const QString codigo = plano.FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed();
      if (progresso) progresso(codigo, n, total);
      const QString tipo = plano.FieldByName(QStringLiteral("TIPO"))->AsString().trimmed();
      TSaldoMes s0, sm;
      SaldoContaMes(codigo, o.mesIni, msMovimento, s0, grupos, saldos);
      double anterior = s0.SaldoAnterior, deb = 0, cred = 0, atual = 0;
      for (int p = 1; p <= mes; ++p) {
        SaldoContaMes(codigo, p, msMovimento, sm, grupos, saldos);
        if (!o.acumulado) {
          anterior = sm.SaldoAnterior;
          deb = sm.MovDebito;
          cred = sm.MovCredito;
        } else if (p >= o.mesIni) {
          deb += sm.MovDebito;
          cred += sm.MovCredito;
        }
        atual = sm.SaldoAtual;
      }
      // no movement only when all three are zero: -100 + 100 + 0 is movement
      if (!o.semMovimento && Centavos(anterior) == 0 && Centavos(deb) == 0 && Centavos(cred) == 0)
        continue;
      if (tipo == QLatin1String("S") && !o.sinteticas) continue;

      const QString acesso = plano.FieldByName(QStringLiteral("ACESSO"))->AsString().trimmed();
      const QString reduz =
          acesso.isEmpty()
              ? QString(13, QLatin1Char(' '))
              : acesso + QLatin1Char('.') +
                    plano.FieldByName(QStringLiteral("AUXILIAR"))->AsString().trimmed();
      const QString valores[ceQuantidade] = {
          codigo,
          reduz,
          plano.FieldByName(QStringLiteral("NOME"))->AsString().trimmed(),
          QString::number(GrauConta(codigo, ctx.ZeroEGrau, ctx.Digitos)),
          tipo,
          ValorExportacao(anterior, o.texto),
          ValorExportacao(deb, o.texto),
          ValorExportacao(cred, o.texto),
          ValorExportacao(atual, o.texto)};
      QStringList escolhidos;
      for (int c = 0; c < ceQuantidade; ++c)
        if (o.colunas[size_t(c)]) escolhidos << valores[c];
      const QByteArray linha = JuntaExp(escolhidos, o, larguras);
      if (!linha.isEmpty()) s += linha + "\r\n";
    }
    if (!platform::os::ReplaceInTree(caminho, s))
      throw std::runtime_error(("Erro ao criar o arquivo: " + caminho).toStdString());
    escritos << caminho;
  }
  return escritos;
}

TfrmExportaSaldoMov::TfrmExportaSaldoMov(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmExportaSaldoMov"));
  setWindowTitle(QStringLiteral("Exportação de Saldos / Movimentos: ") + EmpresaAtual +
                 QStringLiteral(" - ") + NomeEmpresaAtual);
  auto* formato = new QGroupBox(QStringLiteral(" Formato "), this);
  rbDelimitado = new QRadioButton(QStringLiteral("&Delimitado"), formato);
  rbTexto = new QRadioButton(QStringLiteral("&Texto"), formato);
  rbDelimitado->setChecked(true);
  auto* lf = new QVBoxLayout(formato);
  lf->addWidget(rbDelimitado);
  lf->addWidget(rbTexto);
  auto* campos = new QGroupBox(QStringLiteral(" Campos a exportar "), this);
  auto* lc = new QVBoxLayout(campos);
  const char* nomes[ceQuantidade] = {"Código da conta", "Código reduzido", "Descrição",
                                     "Grau", "Tipo (analítica/sintética)", "Saldo anterior",
                                     "Mov.a débito", "Mov.a crédito", "Saldo atual"};
  for (int c = 0; c < ceQuantidade; ++c) {
    chkColunas[size_t(c)] = new QCheckBox(QString::fromUtf8(nomes[c]), campos);
    lc->addWidget(chkColunas[size_t(c)]);
    connect(chkColunas[size_t(c)], &QCheckBox::toggled, this, [this] {
      chkContaClick();
      AjustaMeses(true);
    });
  }
  auto* periodo = new QGroupBox(QStringLiteral(" Período "), this);
  spinMesIni = new TKitSpinEdit(periodo);
  spinMesFim = new TKitSpinEdit(periodo);
  for (TKitSpinEdit* s : {spinMesIni, spinMesFim}) {
    s->MinValue = 1;
    s->MaxValue = 12;
    s->SetAsInteger(1);
  }
  spinMesIni->OnExit = spinMesIni->OnTopClick = spinMesIni->OnBottomClick = [this] { AjustaMeses(true); };
  spinMesFim->OnExit = spinMesFim->OnTopClick = spinMesFim->OnBottomClick = [this] { AjustaMeses(false); };
  auto* lp = new QGridLayout(periodo);
  lp->addWidget(new QLabel(QStringLiteral("Mês inicial"), periodo), 0, 0);
  lp->addWidget(spinMesIni, 0, 1);
  lp->addWidget(new QLabel(QStringLiteral("Mês final"), periodo), 1, 0);
  lp->addWidget(spinMesFim, 1, 1);
  auto* opcoes = new QGroupBox(QStringLiteral(" Opções "), this);
  chkCabec = new QCheckBox(QStringLiteral("Gerar cabeçalho"), opcoes);
  chkCabec->setChecked(true);
  chkAcum = new QCheckBox(QStringLiteral("Movimento acumulado"), opcoes);
  chkAcum->setEnabled(false);
  chkSemMov = new QCheckBox(QStringLiteral("Exportar contas sem movimento"), opcoes);
  chkSintetica = new QCheckBox(QStringLiteral("Exportar contas sintéticas"), opcoes);
  chkSintetica->setChecked(true);
  auto* lo = new QVBoxLayout(opcoes);
  for (QCheckBox* c : {chkCabec, chkAcum, chkSemMov, chkSintetica}) lo->addWidget(c);
  auto* arquivo = new QGroupBox(QStringLiteral(" Arquivo a ser gerado "), this);
  edtArquivo = new QLineEdit(arquivo);
  edtArquivo->setEnabled(false);
  edtArquivo->setText(QDir(DiretorioGeral).filePath(QStringLiteral("INTEGRA/EXP_") + EmpresaAtual +
                                                    QLatin1Char('_') + AnoAtual +
                                                    QStringLiteral(".TXT")));
  btnAbreDlg = new QPushButton(QStringLiteral("..."), arquivo);
  auto* la = new QHBoxLayout(arquivo);
  la->addWidget(edtArquivo, 1);
  la->addWidget(btnAbreDlg);
  lblMsg = new QLabel(this);
  lblMsg->setObjectName(QStringLiteral("lblMsg"));
  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  lblMsg->hide();
  ProgressBar->hide();
  bbtnOk = new QPushButton(QStringLiteral("&OK"), this);
  bbtnOk->setDefault(true);
  bbtnOk->setEnabled(false);
  bbtnCancela = new QPushButton(QStringLiteral("&Cancela"), this);
  auto* grade = new QGridLayout;
  grade->addWidget(formato, 0, 0);
  grade->addWidget(periodo, 1, 0);
  grade->addWidget(opcoes, 2, 0);
  grade->addWidget(campos, 0, 1, 3, 1);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(bbtnOk);
  botoes->addWidget(bbtnCancela);
  auto* l = new QVBoxLayout(this);
  l->addLayout(grade);
  l->addWidget(arquivo);
  l->addWidget(lblMsg);
  l->addWidget(ProgressBar);
  l->addLayout(botoes);
  connect(btnAbreDlg, &QPushButton::clicked, this, &TfrmExportaSaldoMov::btnAbreDlgClick);
  connect(bbtnOk, &QPushButton::clicked, this, &TfrmExportaSaldoMov::bbtnOkClick);
  connect(bbtnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmExportaSaldoMov::AjustaMeses(bool inicialMudou) {
  const int ini = spinMesIni->GetAsInteger(), fim = spinMesFim->GetAsInteger();
  if (inicialMudou) spinMesFim->SetAsInteger(std::max(ini, fim));
  else spinMesIni->SetAsInteger(std::min(ini, fim));
  const bool pode = spinMesFim->GetAsInteger() > spinMesIni->GetAsInteger() &&
                    (chkColunas[ceDebito]->isChecked() || chkColunas[ceCredito]->isChecked());
  chkAcum->setEnabled(pode);
  if (!pode) chkAcum->setChecked(false);
}

void TfrmExportaSaldoMov::chkContaClick() {
  bool algum = false;
  for (QCheckBox* c : chkColunas) algum = algum || c->isChecked();
  bbtnOk->setEnabled(algum && !edtArquivo->text().isEmpty());
}

void TfrmExportaSaldoMov::btnAbreDlgClick() {
  const QString a = QFileDialog::getSaveFileName(
      this, QString(), edtArquivo->text(),
      QStringLiteral("Arquivos texto (*.TXT);;Todos os arquivos (*.*)"));
  if (!a.isEmpty()) edtArquivo->setText(a);
  chkContaClick();
}

TOpcoesExportacao TfrmExportaSaldoMov::Opcoes() const {
  TOpcoesExportacao o;
  o.empresa = EmpresaAtual;
  o.ano = AnoAtual;
  o.mesIni = spinMesIni->GetAsInteger();
  o.mesFim = spinMesFim->GetAsInteger();
  o.texto = rbTexto->isChecked();
  for (int c = 0; c < ceQuantidade; ++c) o.colunas[size_t(c)] = chkColunas[size_t(c)]->isChecked();
  o.cabecalho = chkCabec->isChecked();
  o.acumulado = chkAcum->isChecked();
  o.semMovimento = chkSemMov->isChecked();
  o.sinteticas = chkSintetica->isChecked();
  o.arquivo = edtArquivo->text();
  return o;
}

void TfrmExportaSaldoMov::bbtnOkClick() {
  const TOpcoesExportacao o = Opcoes();
  QStringList arquivos;
  try {
    lblMsg->show();
    ProgressBar->show();
    arquivos = ExportaSaldos(o, [this](const QString& conta, int n, int total) {
      lblMsg->setText(QStringLiteral("Exportando conta ") + conta);
      ProgressBar->setMaximum(total);
      ProgressBar->setValue(n);
      if ((n & 31) == 0 || n == total) QApplication::processEvents();
    });
  } catch (const std::runtime_error& e) {
    platform::ui::MessageBox(MensagemParaUsuario(e), QStringLiteral("Erro"),
                             platform::ui::MB_OK | platform::ui::MB_ICONERROR);
    return;
  }
  QString texto = (arquivos.size() == 1 ? QStringLiteral("O arquivo abaixo foi exportado para ")
                                        : QStringLiteral("Os arquivos abaixo foram exportados para ")) +
                  QFileInfo(o.arquivo).absolutePath() + QStringLiteral("\r");
  for (const QString& a : arquivos) texto += QStringLiteral("\r") + QFileInfo(a).fileName();
  platform::ui::MessageBox(texto, QStringLiteral("Exportação concluída"), platform::ui::MB_OK);
  accept();
}
