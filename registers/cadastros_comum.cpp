#include "registers/cadastros_comum.h"

#include <QComboBox>
#include <algorithm>

#include "core/funcoes.h"
#include "platform/db/dataset.h"
#include "platform/db/dberrors.h"
#include "platform/db/dbtypes.h"
#include "platform/db/field.h"
#include "platform/ui/message_service.h"

void ExigeCampos(TDataSet& tabela, std::vector<std::pair<QString, QString>> campoMensagem) {
  tabela.BeforePost = [regras = std::move(campoMensagem)](TDataSet& t) {
    for (const auto& [campo, mensagem] : regras) {
      TField* f = t.FindField(campo);
      if (f && TiraMascara(f->AsString()).trimmed().isEmpty()) {
        platform::ui::MessageDlg(mensagem, QStringLiteral("Atenção !"), platform::ui::mtWarning,
                                 platform::ui::mbOK);
        Abort();
      }
    }
  };
}

QString ZerosEsquerda(const QString& texto, int largura) {
  const QString s = TiraMascara(texto).trimmed();
  if (s.isEmpty()) return QString();
  return s.size() >= largura ? s : QString(largura - s.size(), QLatin1Char('0')) + s;
}

void CompletaCodigo(TDataSet& tabela, int largura) {
  if (tabela.State() != dsInsert) return;
  TField* f = tabela.FieldByName(QStringLiteral("CODIGO"));
  const QString codigo = ZerosEsquerda(f->AsString(), largura);
  if (codigo != f->AsString()) f->SetAsString(codigo);
}

const QStringList& ListaUF() {
  static const QStringList l = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO",
                                "MA", "MT", "MS", "MG", "PA", "PB", "PR", "PE", "PI",
                                "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};
  return l;
}

QStringList ListaUFOrdenada() {
  QStringList l = ListaUF();
  std::sort(l.begin(), l.end());
  return l;
}

bool ExibeFormatado(const TField& campo, bool exibe) {
  return exibe && campo.DataSet() && campo.DataSet()->State() == dsBrowse;
}

void MostraSimNao(TField& campo, const QString& sim, const QString& nao) {
  campo.OnGetText = [sim, nao](TField& f, QString& texto, bool exibe) {
    const QString v = f.AsString().trimmed();
    texto = !ExibeFormatado(f, exibe) ? f.AsString()
            : v == sim ? QStringLiteral("SIM") : v == nao ? QStringLiteral("NÃO") : QString();
  };
}

void MostraCodigoAlheio(QComboBox* c, const QString& texto, const QString& codigo) {
  for (int i = c->count() - 1; i >= 0; --i)
    if (c->itemData(i).isValid()) c->removeItem(i);
  if (codigo.isEmpty()) return;
  c->addItem(texto, codigo);
  c->setCurrentIndex(c->count() - 1);
}

QString CodigoAlheio(const QComboBox* c) {
  const QVariant codigo = c->currentData();
  return codigo.isValid() ? codigo.toString() : QString();
}
