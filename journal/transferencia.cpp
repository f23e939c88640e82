#include "journal/transferencia.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/empresaativa.h"
#include "core/funcoes.h"
#include "core/posse.h"
#include "core/recuperacao.h"
#include "journal/saldos.h"
#include "core/zrtable.h"
#include "journal/tabelas.h"
#include "journal/transferencia_arquivos.h"
#include "journal/transferencia_interno.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/folderhold.h"
#include "platform/dbe/swapjournal.h"
#include "platform/dbe/syncfile.h"
#include "platform/dbe/syncscope.h"
#include "platform/os/treepath.h"

using namespace transferencia_interno;

QString NomeItemTransferencia(int item) {
  static const char* const nomes[kItensTransferencia] = {
      "PLANO DE CONTAS",       "SALDO DAS CONTAS", "CENTRO DE CUSTO", "RELAÇÃO C.C. & CONTAS",
      "CONTAS DO LIVRO CAIXA", "BENS DO ATIVO",    "L.A.L.U.R.",      "D.L.P.A."};
  return item >= 0 && item < kItensTransferencia ? QString::fromUtf8(nomes[item]) : QString();
}

QStringList TabelasItemTransferencia(int item) {
  switch (item) {
    case itPlano: return {QStringLiteral("CGPC")};
    case itSaldos: return {QStringLiteral("CGSC")};
    case itCentros: return {QStringLiteral("CGCC")};
    case itRelacaoCC: return {QStringLiteral("CGRC")};
    case itLivroCaixa: return {QStringLiteral("CGCX")};
    case itBens: return {QStringLiteral("CGAC")};
    case itLalur: return {QStringLiteral("LAPL"), QStringLiteral("LALI"), QStringLiteral("LALB")};
    case itDlpa:
      return {QStringLiteral("CGHP"), QStringLiteral("CGDX"), QStringLiteral("CGHL"),
              QStringLiteral("CGDL")};
    default: return {};
  }
}

bool ItemObrigatorio(int item) {
  return item == itSaldos || item == itBens || item == itLalur;
}

bool DestinoTemItem(int item, const QString& empresa, const QString& anoDestino) {
  QStringList tabelas = TabelasItemTransferencia(item);
  if (item == itDlpa) tabelas.removeAll(QStringLiteral("CGHP"));
  for (const QString& t : tabelas)
    if (ExisteTabelaAno(t, empresa, anoDestino)) return true;
  return false;
}

TOpcoesTransferencia TOpcoesTransferencia::Iniciais(const QString& empresa, const QString& ano,
                                                    int modo) {
  TOpcoesTransferencia o;
  o.Empresa = empresa;
  o.Ano = ano;
  o.Modo = modo;
  for (int i = 0; i < kItensTransferencia; ++i)
    o.Itens[size_t(i)] = !ItemObrigatorio(i) && DestinoTemItem(i, empresa, o.AnoDestino())
                             ? TEstadoItem::Manter
                             : TEstadoItem::Transferir;
  return o;
}

bool ExisteEncerramentoDezembro(const QString& empresa, const QString& ano, int modo) {
  TZrTable t;
  if (!AbreTabelaAnoExistente(t, CGSC::Arquivo, empresa, ano)) return false;
  t.SetIndexName(CGSC::TagMesTipo);
  const char* tipo =
      modo == msSemAnual ? CGSC::TipoEncerramentoMensal : CGSC::TipoEncerramentoAnual;
  return t.LocalizaChave({QStringLiteral("12"), QString::fromLatin1(tipo)});
}

QString AvisoSemEncerramento(const QString& ano, int modo) {
  return QStringLiteral(
             "Não existe encerramento %1 em Dezembro de %2.\rAs contas de receitas e despesas "
             "serão transferidas como saldos iniciais.\rDeseja continuar assim mesmo ?")
      .arg(modo == msSemAnual ? QStringLiteral("mensal") : QStringLiteral("anual (consolidado)"),
           ano);
}

namespace {

QString Mascara(const QString& empresa, const QString& ano, bool* existe) {
  TZrTable t;
  *existe = AbreTabelaAnoExistente(t, QStringLiteral("CGCF"), empresa, ano) && !t.IsEmpty();
  if (!*existe) return {};
  t.First();
  const TField* f = t.FieldByName(QStringLiteral("CTAMASCARA"));
  return MascaraDoPlano(f->AsString(), f->IsNull());
}

// The company's register row, or false.
bool LocalizaEmpresa(TZrTable& gece, const QString& empresa) {
  AbreArquivo(gece, QStringLiteral("GECE"), {}, {}, {}, true, false, true);
  return gece.Active() && gece.LocalizaChave({empresa});
}

const char* const kCamposEmpresa[] = {"ANOCTB",     "DIARIO_LVR", "RAZAO_LVR", "CG_CX_LVR",
                                      "DIARIO_PAG", "RAZAO_PAG",  "CG_CX_PAG"};

// The row being edited moved to the next year: its year, new books from their first page.
void PoeEmpresaNoAno(TZrTable& gece, const QString& destino) {
  gece.FieldByName(QStringLiteral("ANOCTB"))->SetAsString(destino);
  for (const char* livro : {"DIARIO_LVR", "RAZAO_LVR", "CG_CX_LVR"}) {
    TField* f = gece.FieldByName(livro);
    const QString atual = f->AsString().trimmed();
    f->SetAsString(atual.isEmpty() ? QStringLiteral("0001")
                                   : PreencheZeros(atual.toLongLong() + 1, 4, true));
  }
  for (const char* pagina : {"DIARIO_PAG", "RAZAO_PAG", "CG_CX_PAG"})
    gece.FieldByName(pagina)->SetAsString(QStringLiteral("0001"));
}

// Beside the next year's tables from the moment they are whole on the disk until the company is
// in that year: the undo of the run's copies takes it away, so a station finding it knows the
// year was carried whole, whatever became of the company.
const char kAnoCompleto[] = ".orbalistra-ano-transferido";

void MarcaAnoCompleto(const QString& marca) {
  const int fd = platform::os::CreateTreeFile(marca, platform::os::TAtName::Replace, O_WRONLY);
  if (fd < 0) dbe::TreeFailure(marca.toStdString(), errno, "cannot create");
  try {
    dbe::SyncFile(fd, marca);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
  dbe::SyncFolder(QFileInfo(marca).path());
}

// Never raises: once the company is in the next year a mark left over only costs a notice.
void TiraMarca(const QString& marca) {
  try {
    if (platform::os::UnlinkInTree(marca)) dbe::SyncFolder(QFileInfo(marca).path());
  } catch (const std::exception& e) {
    qWarning("%s", e.what());
  }
}

}  // namespace

QString TTransferenciaSaldos::Verifica(const TOpcoesTransferencia& o) {
  if (o.Modo != msSemAnual && o.Modo != msSemMensal)
    return QStringLiteral("Por favor indique o tipo de encerramento a incluir!");
  TZrTable gece;
  if (o.Empresa.isEmpty() || !LocalizaEmpresa(gece, o.Empresa))
    return QStringLiteral("Empresa %1 não cadastrada.").arg(o.Empresa);
  if (o.Ano.toInt() < 1900) return QStringLiteral("Ano inválido: %1.").arg(o.Ano);
  // The book numbers have four digits: 9999 would go on as "1000".
  static const struct {
    const char* campo;
    const char* livro;
  } kLivros[] = {{"DIARIO_LVR", "Diário"}, {"RAZAO_LVR", "Razão"}, {"CG_CX_LVR", "Caixa"}};
  for (const auto& l : kLivros) {
    const QString numero = gece.FieldByName(l.campo)->AsString().trimmed();
    if (numero.toLongLong() >= 9999)
      return QStringLiteral("O número do livro %1 (%2) não pode passar para o próximo ano: os "
                            "livros são numerados até 9999. Corrija-o no cadastro da empresa e "
                            "repita a transferência.")
          .arg(QString::fromUtf8(l.livro), numero);
  }
  bool temOrigem = false, temDestino = false;
  const QString origem = Mascara(o.Empresa, o.Ano, &temOrigem);
  if (!temOrigem)
    return QStringLiteral("Configuração do Plano de Contas em %1 não existe.").arg(o.Ano);
  const QString destino = Mascara(o.Empresa, o.AnoDestino(), &temDestino);
  if (temDestino && destino != origem)
    return QStringLiteral("Configuração do Plano de Contas em ") + o.AnoDestino() +
           QStringLiteral(" esta diferente da configuração do ano atual, que é ") + o.Ano +
           QStringLiteral(". Transferência de Saldos não poderá ser efetuada.");
  return {};
}

bool TTransferenciaSaldos::TExecucao::CopiaTabela(const QString& arquivo, bool criaVazia) {
  Passo(QStringLiteral("Transferindo %1...").arg(arquivo));
  ApagaTabelaAno(arquivo, o.Empresa, destino);
  TZrTable origem, copia;
  if (!AbreTabelaAnoExistente(origem, arquivo, o.Empresa, o.Ano)) {
    if (criaVazia) AbreTabelaAno(copia, arquivo, o.Empresa, destino);
    return true;
  }
  AbreTabelaAno(copia, arquivo, o.Empresa, destino);
  const int total = origem.RecordCount();
  int feitos = 0;
  for (origem.First(); !origem.Eof(); origem.Next()) {
    copia.Append();
    CopiaCamposPorNome(origem, copia);
    copia.Post();
    Progresso(++feitos, total);
    if (Parar()) return false;
  }
  return true;
}

void TTransferenciaSaldos::TExecucao::AvancaEmpresa() {
  Passo(QStringLiteral("Atualizando o ano e os livros da empresa..."));
  TZrTable gece;
  if (!LocalizaEmpresa(gece, o.Empresa))
    throw std::runtime_error(QStringLiteral("empresa %1 não encontrada").arg(o.Empresa).toStdString());
  gece.Edit();
  // Registered before the post: a failure up to the batch's last sync puts the row back.
  std::vector<QVariant> antes;
  for (const char* campo : kCamposEmpresa)
    antes.push_back(gece.FieldByName(campo)->Value());
  desfazer.Registra([empresa = o.Empresa, antes] {
    TZrTable t;
    if (!LocalizaEmpresa(t, empresa)) throw std::runtime_error("empresa não encontrada");
    t.Edit();
    for (size_t i = 0; i < antes.size(); ++i)
      t.FieldByName(kCamposEmpresa[i])->SetValue(antes[i]);
    t.Post();
  });
  PoeEmpresaNoAno(gece, destino);
  gece.Post();
}

bool TTransferenciaSaldos::Executa(const TOpcoesTransferencia& o, QString& erro) {
  erro = Verifica(o);
  if (!erro.isEmpty()) return false;
  TExecucao x(*this, o);
  const QString pasta = PastaAnoEmpresa(o.Empresa, x.destino);
  // The next year's tables are deleted and rewritten: no other station may have them open,
  // and a run cut off (a killed process included) is undone at the folder's next open.
  dbe::MakeSharedPath(pasta);
  dbe::TFolderHold posse;
  try {
    posse.Take({pasta}, 0, dbe::TOwnTables::Refuse);
  } catch (const dbe::EFolderHeld& e) {
    erro = QStringLiteral("A Transferência de Saldos não pôde ser iniciada. ") + MensagemEmUso(e);
    return false;
  }
  const QString palavras = PalavrasTroca(QStringLiteral("TRANSFERENCIA"), o.Empresa, o.Ano, x.destino);
  TDesfazArquivos desfaz(pasta, palavras);
  TGuardaTabelas guarda(pasta);
  const QString marca = QDir(pasta).filePath(QLatin1String(kAnoCompleto));
  // From its copies armed to the company in the next year: a station killed on the way leaves
  // the words to the next one, which says what it found and finishes what is left.
  std::optional<TExecucaoRegistrada> registrada;
  QString motivo;
  bool cancelado = false;
  bool armado = false;
  try {
    QStringList escritas = {QStringLiteral("CGCF"), QStringLiteral("CGPC"),
                            QString::fromLatin1(CGSC::Arquivo), QStringLiteral("CGAC")};
    for (int i : {itCentros, itRelacaoCC, itLivroCaixa, itLalur, itDlpa})
      if (x.Transfere(i)) escritas += TabelasItemTransferencia(i);
    for (const QString& t : escritas) {
      desfaz.Guarda(pasta, t);
      guarda.Guarda(t);
    }
    TiraMarca(marca);  // of a run whose company step failed
    desfaz.GuardaAusente(marca);
    desfaz.Arma();
    armado = true;
    registrada.emplace(pasta, palavras);
    dbe::TBatchScope lote;
    auto passos = [&]() {
      if (!x.CopiaTabela(QStringLiteral("CGCF"), true)) return false;
      if (x.Transfere(itPlano) && !x.CopiaTabela(QStringLiteral("CGPC"), false)) return false;
      if (!x.Saldos()) return false;
      for (int i : {itCentros, itRelacaoCC, itLivroCaixa})
        if (x.Transfere(i) && !x.CopiaTabela(TabelasItemTransferencia(i).first(), false))
          return false;
      if (!x.Bens()) return false;
      for (const QString& t : TabelasItemTransferencia(itLalur))
        if (!x.CopiaTabela(t, true)) return false;
      if (x.Transfere(itDlpa))
        for (const QString& t : TabelasItemTransferencia(itDlpa))
          if (!x.CopiaTabela(t, false)) return false;
      return !x.Parar();
    };
    cancelado = !passos();
    lote.End();
    if (!cancelado) {
      // The next year is whole on the disk: from here a process cut off leaves it carried and
      // the company in its old year (a new run redoes every step), never the company advanced
      // over a year put back. A failure below still puts it back from the temporary copies.
      MarcaAnoCompleto(marca);
      desfaz.Confirma();
      armado = false;
      dbe::TBatchScope empresa;
      x.AvancaEmpresa();
      empresa.End();
      x.desfazer.Confirma();
      TiraMarca(marca);
      registrada.reset();
      return true;
    }
  } catch (const std::exception& e) {
    motivo = MotivoFalhaTabela(e);
  }
  QString falhaDesfazer;
  bool desfeito = x.desfazer.Desfaz(&falhaDesfazer);
  if (armado) {
    const bool restaurado = desfaz.Restaura();
    if (!restaurado && falhaDesfazer.isEmpty())
      falhaDesfazer = QStringLiteral(
                          "os arquivos de %1 voltarão a ser como estavam na próxima "
                          "vez que o ano for aberto")
                          .arg(x.destino);
    desfeito = desfeito && restaurado;
  } else {
    desfeito = guarda.Restaura(&falhaDesfazer) && desfeito;
    if (desfeito) TiraMarca(marca);
  }
  erro = cancelado ? QStringLiteral("A Transferência de Saldos foi cancelada.")
                   : QStringLiteral("A Transferência de Saldos falhou: ") + motivo + QLatin1Char('.');
  erro += desfeito ? QStringLiteral("\rO ano %1 e a empresa ficaram como estavam.").arg(x.destino)
                   : QStringLiteral("\rNão foi possível desfazer tudo (%1): execute a "
                                    "transferência novamente, que refaz todos os passos.")
                         .arg(falhaDesfazer);
  return false;
}

bool TransfereSaldos(const QString& empresa, const QString& ano, int modo, QString& erro) {
  TTransferenciaSaldos t;
  return t.Executa(TOpcoesTransferencia::Iniciais(empresa, ano, modo), erro);
}

bool RecuperaTransferencias(const QString& pasta, const QStringList& nomes) {
  return RefazOperacoes(pasta, nomes, QStringLiteral("TRANSFERENCIA"),
                        [&](const TOperacaoInterrompida& op) {
    const QString texto = TextoExecucaoInterrompida(op.palavras);
    if (op.w.size() != 4 || op.w[1] != op.empresa || op.w[3] != op.ano || texto.isEmpty()) {
      qWarning("carry-over left under way in %s names another year: %s", qUtf8Printable(pasta),
               qUtf8Printable(op.palavras));
      return true;
    }
    // Its swap still there (not yet put right): the next open tries again.
    if (platform::os::ExistsInTree(QDir(pasta).filePath(QLatin1String(dbe::kSwapJournalName))))
      return false;
    const QString marca = QDir(pasta).filePath(QLatin1String(kAnoCompleto));
    const bool completo = platform::os::ExistsInTree(marca);
    TZrTable gece;
    if (!LocalizaEmpresa(gece, op.empresa)) return false;
    const QString anoEmpresa = gece.FieldByName(QStringLiteral("ANOCTB"))->AsString().trimmed();
    const bool naEmpresa = anoEmpresa == op.ano;
    if (!completo && !naEmpresa) return true;  // undone: told with its swap
    QString feito;
    if (naEmpresa) {
      feito = QStringLiteral("\rA transferência já tinha sido concluída: a empresa está no "
                             "exercício %1.").arg(op.ano);
    } else if (anoEmpresa != op.w[2]) {
      // Moved to another year since: left where the user put it.
      feito = QStringLiteral("\rO exercício %1 está completo; a empresa continua no exercício "
                             "%2.").arg(op.ano, anoEmpresa);
    } else {
      dbe::TBatchScope lote;
      gece.Edit();
      PoeEmpresaNoAno(gece, op.ano);
      gece.Post();
      lote.End();
      feito = QStringLiteral("\rO exercício %1 já estava completo: a transferência foi "
                             "concluída por esta estação e a empresa passou ao exercício %1.")
                  .arg(op.ano);
    }
    gece.Close();
    TiraMarca(marca);
    AvisaRecuperacao(texto + feito, false);
    return true;
  });
}
