#include "govfiles/sinco_arquivo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <utility>
#include <vector>

#include "core/dmmain.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "platform/report/exportfilter.h"
#include "platform/report/report.h"
#include "reporting/funcexport.h"
#include "reporting/textfilter.h"
#include "zip/zipexcept.h"
#include "zip/zipwriter.h"
#include "platform/os/treefile.h"
#include "platform/os/savefile.h"
#include "platform/os/treepath.h"

using namespace manadsinco;

QString NomeArquivoZipSinco(TModoSinco modo, const QString& empresa, int mesInicial, const QString& ano) {
  return QStringLiteral("%1_%2_%3_%4.ZIP")
      .arg(modo == TModoSinco::AMF ? QStringLiteral("AMF") : QStringLiteral("AMI"), empresa)
      .arg(mesInicial, 2, 10, QLatin1Char('0'))
      .arg(ano);
}

TResultadoDisco GeraDisco(const QString& pasta, const QString& nomeZip, const TArquivosSinco& arquivos,
                          const TAvisosDisco& avisos) {
  TResultadoDisco r;
  const QDir destino(pasta);
  const QString final = destino.filePath(nomeZip);
  const QString temporario = destino.filePath(QStringLiteral("~") + nomeZip);
  if (platform::os::ExistsInTree(final) &&
      !(avisos.Confirma && avisos.Confirma(QStringLiteral("O arquivo ") + final +
                                           QStringLiteral(" já existe. Deseja substituí-lo?"))))
    return r;
  platform::os::UnlinkInTree(temporario);
  qint64 tamanho = 0;
  // Each full volume takes the archive's name on its own disk before the next disk is asked
  // for: a set whose earlier disks kept the temporary name could not be read.
  QStringList prontos;
  std::vector<std::pair<dev_t, ino_t>> discos;  // the files of the finished volumes
  const auto identidade = [](const QString& f) {
    struct stat st {};
    if (!platform::os::StatInTree(f, st)) return std::pair<dev_t, ino_t>{0, 0};
    return std::pair<dev_t, ino_t>{st.st_dev, st.st_ino};
  };
  // A volume's size by its own name (a link there counts for nothing).
  const auto tamanhoDe = [](const QString& f) -> qint64 {
    struct stat st {};
    return platform::os::StatInTree(f, st) && S_ISREG(st.st_mode) ? qint64(st.st_size) : 0;
  };
  const auto nomeFinal = [&nomeZip](const QString& volume) {
    return QFileInfo(volume).absoluteDir().filePath(nomeZip);
  };
  // The volume being written: the writer keeps the first disk's name as the archive's, while
  // each later volume goes where its disk was given.
  QString atual = temporario;
  const auto descarta = [&prontos, &temporario, &atual] {
    platform::os::UnlinkInTree(temporario);
    platform::os::UnlinkInTree(atual);
    for (const QString& v : prontos) platform::os::UnlinkInTree(v);  // those still in reach
  };
  bool falhou = false;  // told already: the cancel that follows is no user's
  const auto falha = [&avisos, &falhou](const QString& porque) {
    falhou = true;
    if (avisos.Mensagem)
      avisos.Mensagem(QStringLiteral("Erro"), QStringLiteral("Falha ao compactar os arquivos: ") + porque);
  };
  zip::TZipWriter w;
  w.SetStorePaths(false);
  // Lazy matching at its lightest: about 12% larger than level 6 in half the time.
  w.PackLevel = 4;
  w.SetMultiMode(zip::TMultiMode::mmSpan);
  w.SetZipName(temporario.toStdString());
  w.FilesList() = {arquivos.SM.toStdString(), arquivos.LC.toStdString(), arquivos.CB.toStdString(),
                   arquivos.PC.toStdString()};
  w.OnTotalPercentDone = [&avisos](zip::TZipReader*, int p) {
    if (avisos.Progresso) avisos.Progresso(p);
  };
  int pedido = 0;  // the disk asked for last
  w.OnGetNextDisk = [&](zip::TZipReader* z, int disco, std::string& nome) {
    const QString cheio = QString::fromStdString(nome);
    if (disco == pedido) {
      // The same disk asked again: the one given had no room and nothing was written on it.
      if (avisos.Mensagem)
        avisos.Mensagem(QStringLiteral("Atenção!"),
                        QStringLiteral("O disco colocado não tem espaço livre. Coloque outro "
                                       "disco para o disco Nº %1 do arquivo magnético.")
                            .arg(disco));
    } else {
      tamanho += tamanhoDe(cheio);
      const QString pronto = nomeFinal(cheio);
      if (!platform::os::RenameInTree(cheio, pronto)) {
        falha(QStringLiteral("o volume não pôde ser gravado como ") + pronto);
        z->CancelTheOperation();
        nome.clear();
        return;
      }
      prontos << pronto;
      discos.push_back(identidade(pronto));
      pedido = disco;
    }
    QString volume = cheio;
    const auto trocado = [&] {
      const auto id = identidade(nomeFinal(volume));
      return id.second == 0 || std::find(discos.begin(), discos.end(), id) == discos.end();
    };
    if (avisos.PedeDisco && avisos.PedeDisco(disco, volume) && trocado()) {
      nome = volume.toStdString();
      atual = volume;
      return;
    }
    // Cancelled, or the disk was not changed: the next volume would take the place of this one.
    z->CancelTheOperation();
    nome.clear();
  };
  if (avisos.Prepara) avisos.Prepara(w);
  int n = 0;
  try {
    n = w.Zip();
  } catch (const zip::EUserCanceled&) {
    descarta();
    if (!falhou && avisos.Mensagem)
      avisos.Mensagem(QStringLiteral("Atenção!"),
                      QStringLiteral("Compactação cancelada. O arquivo magnético não foi gerado."));
    return r;
  } catch (const zip::ENotEnoughRoom&) {
    descarta();
    falha(QStringLiteral("não há espaço livre no disco."));
    return r;
  } catch (const std::exception& e) {
    descarta();
    falha(QString::fromLocal8Bit(e.what()));
    return r;
  }
  if (n != 4) {
    descarta();
    falha(QStringLiteral("%1 de 4 arquivos incluídos.").arg(n));
    return r;
  }
  tamanho += tamanhoDe(atual);
  const QString final_ = nomeFinal(atual);
  platform::os::UnlinkInTree(final_);
  if (!platform::os::RenameInTree(atual, final_)) {
    descarta();
    falha(QStringLiteral("o volume não pôde ser gravado como ") + final_);
    return r;
  }
  r.Volumes = std::max(1, w.NumDisks());
  r.Tamanho = tamanho;
  r.Arquivo = final_;
  return r;
}

namespace {

QStringList PedacosSinco(const QStringList& linhas) {
  QStringList r;
  for (const QString& l : linhas) {
    if (l.isEmpty()) r << QString();
    for (int i = 0; i < l.size(); i += 100) r << l.mid(i, 100);
  }
  return r;
}

// The words of a text in lines of at most largura characters (a longer word is cut).
QStringList QuebraPalavrasSinco(const QString& texto, int largura) {
  QStringList r;
  QString atual;
  for (QString palavra : texto.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    while (palavra.size() > largura) {
      if (!atual.isEmpty()) r << atual;
      atual.clear();
      r << palavra.left(largura);
      palavra = palavra.mid(largura);
    }
    if (atual.isEmpty())
      atual = palavra;
    else if (atual.size() + 1 + palavra.size() <= largura)
      atual += QLatin1Char(' ') + palavra;
    else
      r << std::exchange(atual, palavra);
  }
  if (!atual.isEmpty()) r << atual;
  return r;
}

struct TCampoLayoutSinco {
  const char* nome;
  int inicio, tamanho;
  char tipo;
  const char* obs;
};

}  // namespace

TResumoArquivoSinco ResumoArquivoSinco(const QString& arquivo) {
  TResumoArquivoSinco r;
  // The work files lie in the company's year folder of the tree.
  QFile f;
  if (!platform::os::OpenOnDescriptor(f, platform::os::OpenInTree(arquivo, O_RDONLY),
                                      QIODevice::ReadOnly))
    return r;
  QStringList todas;
  while (!f.atEnd()) {
    QString l = FromAnsi(f.readLine());
    while (!l.isEmpty() && (l.back() == u'\n' || l.back() == u'\r' || l.back() == u' ')) l.chop(1);
    todas << l;
  }
  r.Linhas = int(todas.size());
  r.Primeiras = PedacosSinco(todas.mid(0, 30));
  r.Ultimas = PedacosSinco(todas.mid(std::max<qsizetype>(0, todas.size() - 30)));
  return r;
}

QString DescricaoLayoutSinco(const QString& recurso) {
  static const TCampoLayoutSinco lc[] = {
      {"Data do Lancamento", 1, 8, 'N', "ddmmaaaa"},
      {"Codigo da Conta Analitica", 9, 28, 'C', ""},
      {"Codigo do Centro de Custo/Despesa", 37, 28, 'C', "em branco"},
      {"Codigo da Contrapartida", 65, 28, 'C', ""},
      {"Valor", 93, 17, 'N', "sem sinal, ponto ou virgula; 2 decimais"},
      {"Indicador de Debito ou Credito", 110, 1, 'C', "D ou C"},
      {"Numero de Arquivamento", 111, 12, 'C', ""},
      {"Numero de Lancamento", 123, 12, 'C', ""},
      {"Historico", 135, 150, 'C', ""}};
  static const TCampoLayoutSinco sm[] = {
      {"Data do Saldo Inicial", 1, 8, 'N', "ddmmaaaa"},
      {"Codigo da Conta Analitica", 9, 28, 'C', ""},
      {"Valor do Saldo Inicial do Mes", 37, 17, 'N', "sem sinal, ponto ou virgula; 2 decimais"},
      {"Indicador de Debito ou Credito (item 03)", 54, 1, 'C', "D ou C para o item 03"},
      {"Valor Total dos Debitos", 55, 17, 'N', "2 decimais"},
      {"Valor Total dos Creditos", 72, 17, 'N', "2 decimais"},
      {"Valor do Saldo Final do mes", 89, 17, 'N', "2 decimais"},
      {"Indicador de Debito ou Credito (item 07)", 106, 1, 'C', "D ou C para o item 07"}};
  static const TCampoLayoutSinco cb[] = {
      {"Numero de Cadastro do Bem", 1, 20, 'C', ""},
      {"Natureza do bem", 21, 1, 'C', "1 original, 2 reavaliacao, 3 acrescimo"},
      {"Numero de Cadastro do Bem Principal", 22, 20, 'C', ""},
      {"Identificacao do Bem", 42, 45, 'C', ""},
      {"Codigo da Conta Analitica do Bem", 87, 28, 'C', ""},
      {"Codigo da Conta Analitica de Depreciacao Acumulada", 115, 28, 'C', ""},
      {"Data de Aquisicao", 143, 8, 'N', "ddmmaaaa"},
      {"Tipo do Documento de Aquisicao", 151, 3, 'C', ""},
      {"Serie/Subserie do Documento", 154, 5, 'C', ""},
      {"Numero do Documento", 159, 12, 'C', ""},
      {"Valor de Aquisicao do Bem", 171, 17, 'N', "2 decimais"},
      {"Valor em Reais", 188, 17, 'N', "2 decimais"},
      {"Numero de Arquivamento", 205, 12, 'C', ""},
      {"Data de Inicio de Depreciacao", 217, 8, 'N', "ddmmaaaa"},
      {"Taxa de Depreciacao / Amortizacao/Exaustao", 225, 5, 'N', "percentual anual, 2 decimais"},
      {"Depreciacao Acumulada no Inicio do Periodo", 230, 17, 'N', "2 decimais"},
      {"Depreciacao Lancada no Curso do Periodo", 247, 17, 'N', "2 decimais"},
      {"Data da Baixa", 264, 8, 'N', "ddmmaaaa"}};
  static const TCampoLayoutSinco pc[] = {
      {"Data de Atualizacao", 1, 8, 'N', "ddmmaaaa"},
      {"Codigo da Conta", 9, 28, 'C', ""},
      {"Tipo de Conta", 37, 1, 'C', "A analitica, S sintetica"},
      {"Codigo da Conta Totalizadora", 38, 28, 'C', ""},
      {"Descricao da Conta", 66, 45, 'C', ""}};
  const TCampoLayoutSinco* campos = pc;
  size_t n = std::size(pc);
  QString titulo = QStringLiteral("TABELA DE PLANO DE CONTAS");
  if (recurso == QLatin1String("ALC")) campos = lc, n = std::size(lc), titulo = QStringLiteral("Arquivo de Lancamentos Contabeis");
  else if (recurso == QLatin1String("ASM")) campos = sm, n = std::size(sm), titulo = QStringLiteral("ARQUIVO DE SALDOS MENSAIS");
  else if (recurso == QLatin1String("ACB")) campos = cb, n = std::size(cb), titulo = QStringLiteral("ARQUIVO DE CADASTRO DE BENS");
  // 96 columns fit the A4 sheet in the report's Courier New 9: a long name or note goes on
  // in its own column on the next lines, never past the sheet's edge.
  const QString traco = QStringLiteral("-").repeated(96);
  constexpr int kCampo = 36, kObs = 28;
  const auto linha = [](const QString& item, const QString& campo, const QString& inicio,
                        const QString& tamanho, const QString& formato, const QString& obs) {
    return QLatin1Char('|') + item.leftJustified(4) + QLatin1Char('|') +
           campo.leftJustified(kCampo) + QLatin1Char('|') + inicio.rightJustified(7) +
           QLatin1Char('|') + tamanho.rightJustified(7) + QLatin1Char('|') +
           formato.leftJustified(7) + QLatin1Char('|') + obs.leftJustified(kObs) +
           QLatin1Char('|');
  };
  QStringList l{titulo, QString(), traco,
                linha(QStringLiteral("ITEM"), QStringLiteral("CAMPO"), QStringLiteral("POSICAO"),
                      QStringLiteral("TAMANHO"), QStringLiteral("FORMATO"),
                      QStringLiteral("OBSERVACOES")),
                linha({}, {}, QStringLiteral("INICIAL"), {}, {}, {})};
  l << traco;
  for (size_t i = 0; i < n; ++i) {
    const QStringList nome = QuebraPalavrasSinco(QString::fromLatin1(campos[i].nome), kCampo);
    const QStringList obs = QuebraPalavrasSinco(QString::fromLatin1(campos[i].obs), kObs);
    l << linha(QStringLiteral(" %1").arg(i + 1, 2, 10, QLatin1Char('0')), nome.value(0),
               QString::number(campos[i].inicio), QString::number(campos[i].tamanho),
               QStringLiteral("   ") + QChar::fromLatin1(campos[i].tipo), obs.value(0));
    for (qsizetype k = 1; k < std::max(nome.size(), obs.size()); ++k)
      l << linha({}, nome.value(k), {}, {}, {}, obs.value(k));
  }
  l << traco;
  return l.join(QLatin1Char('\n'));
}

namespace {

constexpr int kLinhaSinco = 40;  // one line of Courier New 9, 0.1 mm

struct TPessoaSinco {
  QString nome, doc, fone, fax, email;
};

bool LePessoaSinco(const QString& codigo, TPessoaSinco& p) {
  TZrTable sr;
  if (!AbreSeExiste(sr, QStringLiteral("GESR"), {}, {}, {}, true) || !sr.LocalizaChave({codigo})) return false;
  auto t = [&sr](const char* c) { return sr.FieldByName(QString::fromLatin1(c))->AsString().trimmed(); };
  p.nome = t("NOME");
  p.doc = t("NUM_DOC").isEmpty() ? QString() : TZrEmpresa::FormataCNPJCPF(t("NUM_DOC"), false);
  p.fone = (t("DDD").isEmpty() ? QString() : QStringLiteral("(") + t("DDD") + QStringLiteral(")")) + t("TELEFONE") +
           (t("RAMAL").isEmpty() ? QString() : QStringLiteral(" ramal : ") + t("RAMAL"));
  p.fax = t("FAX");
  p.email = t("E_MAIL");
  return true;
}

// The control report's partner and responsible, in GESR; false after the message naming the
// one the register lacks.
bool LePessoasSinco(const TDadosRelatorioSinco& dd, TPessoaSinco& socio, TPessoaSinco& resp,
                    const std::function<void(const QString&, const QString&)>& mensagem) {
  QString falta;
  if (!LePessoaSinco(dd.Socio, socio))
    falta = QStringLiteral("O Sócio") + dd.Socio + QStringLiteral(" não foi encontrado");
  else if (!LePessoaSinco(dd.Responsavel, resp))
    falta = QStringLiteral("O Responsável") + dd.Responsavel + QStringLiteral(" não foi encontrado");
  if (falta.isEmpty()) return true;
  if (mensagem) mensagem(QStringLiteral("Atenção!"), falta);
  return false;
}

// One row of ArquivosGerados.
struct TArquivoGerado {
  QString nome, arquivo, nomearquivo;
  int TotalRegistros = 0;
  QStringList F30, L30, DESC;
};

TRLabel* LinhaSinco(TRBand* b, const QString& nome, int linha, const QString& texto = {}) {
  TRLabel* l = b->Add<TRLabel>(nome);
  l->Left = 0;
  l->Top = linha * kLinhaSinco;
  l->Width = 1900;
  l->Height = kLinhaSinco;
  l->Caption = texto;
  return l;
}

// Pages a dump takes on the control report's paper: a page-count report with one detail
// row per line, prepared and never shown.
int PaginasDumpSinco(const TPageSetup& papel, const QString& titulo, const QStringList& linhas) {
  TReport r;
  r.Page = papel;
  r.Font = QFont(QStringLiteral("Courier New"), 9);
  TRBand* t = r.AddBand(TRBandType::Title, QStringLiteral("TitleBand"));
  t->Height = kLinhaSinco;
  LinhaSinco(t, QStringLiteral("lblTitulo"), 0, titulo);
  TRBand* d = r.AddBand(TRBandType::Detail, QStringLiteral("DetailBand"));
  d->Height = kLinhaSinco;
  TRLabel* l = LinhaSinco(d, QStringLiteral("dbTexto"), 0);
  int i = 0;
  r.OnNeedData = [&](TReport&, bool& mais) {
    mais = i < linhas.size();
    if (mais) l->Caption = linhas[i++];
  };
  return std::max(1, r.Prepare(TReportOutput::Screen).PageCount());
}

QString TextoPaginasSinco(int n) {
  return QString::number(n) + QStringLiteral(" Página") + (n > 1 ? QStringLiteral("s ") : QStringLiteral(" "));
}

}  // namespace

bool GeraImpressao(const TDadosRelatorioSinco& dd, const QString& pasta,
                   const std::function<void(TReport&)>& mostra,
                   const std::function<void(const QString&, const QString&)>& mensagem) {
  auto avisa = [&mensagem](const QString& titulo, const QString& texto) {
    if (mensagem) mensagem(titulo, texto);
  };
  TZrTable ge;
  if (!AbreSeExiste(ge, QStringLiteral("GECE"), {}, {}, {}, true) || !ge.LocalizaChave({dd.Empresa})) {
    avisa(QStringLiteral("Atenção !"), QStringLiteral("Empresa ") + dd.Empresa + QStringLiteral(" não encontrada. Verifique !"));
    return false;
  }
  auto g = [&ge](const char* c) { return ge.FieldByName(QString::fromLatin1(c))->AsString().trimmed(); };
  TPessoaSinco socio, resp;
  if (!LePessoasSinco(dd, socio, resp, mensagem)) return false;
  const QString nomeZip = QFileInfo(dd.NomeZip).fileName();
  std::vector<TArquivoGerado> linhas;
  const std::pair<QString, QString> ordem[] = {
      {QStringLiteral("Arquivo de Lançamentos Contábeis"), dd.Arquivos.LC},
      {QStringLiteral("Arquivo de Saldos Mensais"), dd.Arquivos.SM},
      {QStringLiteral("Arquivo de Cadastro de Bens"), dd.Arquivos.CB},
      {QStringLiteral("Tabela de Plano de Contas"), dd.Arquivos.PC}};
  const char* recursos[] = {"ALC", "ASM", "ACB", "TPC"};
  for (size_t i = 0; i < 4; ++i) {
    TArquivoGerado a;
    a.nome = ordem[i].first;
    a.arquivo = ordem[i].second;
    a.nomearquivo = QFileInfo(a.arquivo).fileName() + QStringLiteral(" (") + nomeZip + QStringLiteral(")");
    const TResumoArquivoSinco r = ResumoArquivoSinco(a.arquivo);
    a.TotalRegistros = r.Linhas;
    a.F30 = r.Primeiras;
    a.L30 = r.Ultimas;
    a.DESC = DescricaoLayoutSinco(QString::fromLatin1(recursos[i])).split(QLatin1Char('\n'));
    linhas.push_back(std::move(a));
  }
  QString local = QStringLiteral("Local, data:");
  {
    TZrTable cd;
    if (AbreSeExiste(cd, QStringLiteral("GECD"), {}, {}, {}, true) && !g("COD_MUN").isEmpty() &&
        cd.LocalizaChave({g("COD_MUN")}))
      local = QStringLiteral("Local, data : ") + cd.FieldByName(QStringLiteral("NOME"))->AsString().trimmed() +
              QLatin1Char(' ') + cd.FieldByName(QStringLiteral("UF"))->AsString().trimmed() +
              QStringLiteral("  , ") + NomeMes(dd.MesInicial) + QLatin1Char(' ') + dd.Ano;
  }
  const QString documentos = TZrEmpresa().LinhaDocumentos(dd.Empresa, true, true, true);
  const bool amf = dd.Modo == TModoSinco::AMF;

  TReport rep;
  rep.Title = QStringLiteral("Relatório de acompanhamento");
  rep.Font = QFont(QStringLiteral("Courier New"), 9);
  TRBand* det = rep.AddBand(TRBandType::Detail, QStringLiteral("RpSubDetail1"));
  QStringList textos;
  int y = 0;
  TRLabel* igual = LinhaSinco(det, QStringLiteral("divisoriaIgual"), y++, QStringLiteral("=").repeated(114));
  igual->Enabled = false;
  TRLabel* lblDoc = LinhaSinco(det, QStringLiteral("lblCNPJ"), y++, documentos);
  LinhaSinco(det, QStringLiteral("lblNome"), y++, QStringLiteral("Nome Empresarial : ") + g("NOME"));
  TRLabel* divisoria = LinhaSinco(det, QStringLiteral("divisoria"), y++, QStringLiteral("_").repeated(114));
  divisoria->OnPrint = [](TRTextItem& item, QString& texto) {
    // Outside the plain-text export the line must fit the sheet.
    if (item.Report().Output() == TReportOutput::Export && item.Report().FilterName() != tzrRptTextFilter::kFilterName)
      texto = texto.left(114);
  };
  TRLabel* lblArq = LinhaSinco(det, QStringLiteral("lblNomeArquivo"), y++);
  TRLabel* lblConteudo = LinhaSinco(det, QStringLiteral("lblConteudo"), y++);
  LinhaSinco(det, QStringLiteral("lblMidia"), y++, QStringLiteral("Meio físico de entrega: ") + dd.Midia);
  TRLabel *dump1 = nullptr, *dump2 = nullptr, *dump3 = nullptr;
  if (amf) {
    dump1 = LinhaSinco(det, QStringLiteral("lblDump1"), y++);
    dump2 = LinhaSinco(det, QStringLiteral("lblDump2"), y++);
    dump3 = LinhaSinco(det, QStringLiteral("lblDump3"), y++);
  } else {
    LinhaSinco(det, QStringLiteral("lblIdentificacao"), y++, QStringLiteral("Código de identificação do arquivo:"));
  }
  LinhaSinco(det, QStringLiteral("lblVolumes"), y++, QStringLiteral("Quantidade de volumes: ") + QString::number(dd.Volumes));
  TRLabel* lblReg = LinhaSinco(det, QStringLiteral("lblRegistros"), y++);
  LinhaSinco(det, QStringLiteral("lblTamanho"), y++,
             QStringLiteral("Tamanho do arquivo: ") + QString::number(dd.Tamanho) + QStringLiteral(" bytes"));
  LinhaSinco(det, QStringLiteral("lblLocal"), y++, local);
  auto pessoa = [&](const QString& titulo, const TPessoaSinco& p, const QString& sufixo) {
    LinhaSinco(det, QStringLiteral("lblTit") + sufixo, ++y, titulo);
    ++y;
    LinhaSinco(det, QStringLiteral("lblNome") + sufixo, y++,
               PreencheDireita(QStringLiteral("Nome : ") + p.nome, 60, u' ') + QStringLiteral("_").repeated(40));
    LinhaSinco(det, QStringLiteral("lblCPF") + sufixo, y++, QStringLiteral("CPF: ") + p.doc);
    LinhaSinco(det, QStringLiteral("lblFone") + sufixo, y++, QStringLiteral("Telefone : ") + p.fone);
    LinhaSinco(det, QStringLiteral("lblFax") + sufixo, y++, QStringLiteral("FAX : ") + p.fax);
    LinhaSinco(det, QStringLiteral("lblEmail") + sufixo, y++, QStringLiteral("E-Mail : ") + p.email);
  };
  pessoa(QStringLiteral("Contribuinte/responsável ou proposto:"), socio, QStringLiteral("Soc"));
  pessoa(QStringLiteral("Responsável técnico pela geração do arquivo:"), resp, QStringLiteral("Resp"));
  det->Height = (y + 1) * kLinhaSinco;
  (void)lblDoc;

  // Dumps and description, each on a page of its own.
  auto filha = [&](TRBand* pai, const QString& nome, const QString& titulo) {
    TRChildBand* c = rep.AddChild(pai, nome);
    c->ForceNewPage = true;
    TRLabel* t = LinhaSinco(c, nome + QStringLiteral("Titulo"), 0, titulo);
    TRMemo* m = c->Add<TRMemo>(nome + QStringLiteral("Memo"));
    m->Left = 0;
    m->Top = kLinhaSinco;
    m->Width = 1900;
    m->Height = kLinhaSinco;
    c->Height = 2 * kLinhaSinco;
    return std::make_tuple(static_cast<TRBand*>(c), t, m);
  };
  auto [bPrim, tPrim, mPrim] = filha(det, QStringLiteral("chbPrimeiros"), QStringLiteral("DUMP dos 30 primeiros registros:"));
  auto [bUlt, tUlt, mUlt] = filha(bPrim, QStringLiteral("chbUltimos"), QStringLiteral("DUMP dos 30 últimos registros:"));
  auto [bDesc, tDesc, mDesc] = filha(bUlt, QStringLiteral("chbDescricao"), QStringLiteral("Descrição detalhada do arquivo:"));
  bPrim->Enabled = bUlt->Enabled = amf && dd.Dump;
  bDesc->Enabled = dd.Dump;

  TRBand* cartoes = rep.AddBand(TRBandType::Summary, QStringLiteral("dtbEtiquetas"));
  cartoes->ForceNewPage = true;
  TRMemo* mCartoes = cartoes->Add<TRMemo>(QStringLiteral("memEtiquetas"));
  mCartoes->Width = 1900;
  mCartoes->Height = kLinhaSinco;
  cartoes->Height = kLinhaSinco;
  cartoes->Enabled = dd.Etiquetas;
  const QString nomeCurto = g("NOME_RED").isEmpty() ? g("NOME") : g("NOME_RED");
  for (int v = 1; v <= dd.Volumes; ++v)
    mCartoes->Lines << QStringLiteral("- ").repeated(45) << documentos << nomeCurto
                    << QStringLiteral("Arquivos:") + nomeZip << QFileInfo(dd.Arquivos.SM).fileName()
                    << QFileInfo(dd.Arquivos.LC).fileName() << QFileInfo(dd.Arquivos.CB).fileName()
                    << QFileInfo(dd.Arquivos.PC).fileName()
                    << QStringLiteral("Volume") + QStringLiteral(" %1/%2").arg(v).arg(dd.Volumes)
                    << QStringLiteral("- ").repeated(45) << QString();

  size_t atual = 0;
  rep.OnNeedData = [&](TReport&, bool& mais) {
    mais = atual < linhas.size();
    if (!mais) return;
    const TArquivoGerado& a = linhas[atual++];
    // Each dump page names the file it shows.
    tPrim->Caption = QStringLiteral("DUMP dos 30 primeiros registros:") + a.nomearquivo;
    tUlt->Caption = QStringLiteral("DUMP dos 30 últimos registros:") + a.nomearquivo;
    tDesc->Caption = QStringLiteral("Descrição detalhada do arquivo:") + a.nomearquivo;
    lblArq->Caption = PreencheDireita(QStringLiteral("Nome do arquivo:") + a.nomearquivo, 90, u' ') +
                      QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    lblConteudo->Caption = QStringLiteral("Conteúdo do arquivo:") + a.nome;
    lblReg->Caption = QStringLiteral("Quantidade de registros:") + QString::number(a.TotalRegistros);
    if (amf) {
      dump1->Caption = QStringLiteral("Dump dos 30 primeiros registros: ") +
                       TextoPaginasSinco(PaginasDumpSinco(rep.Page, tPrim->Caption, a.F30));
      dump2->Caption = QStringLiteral("Dump dos 30 últimos registros: ") +
                       TextoPaginasSinco(PaginasDumpSinco(rep.Page, tUlt->Caption, a.L30));
      dump3->Caption = QStringLiteral("Descrição detalhada do arquivo: ") +
                       TextoPaginasSinco(PaginasDumpSinco(rep.Page, tDesc->Caption, a.DESC));
    }
    mPrim->Lines = a.F30;
    mUlt->Lines = a.L30;
    mDesc->Lines = a.DESC;
  };
  if (mostra) mostra(rep);

  // The text copy: no dumps, no cards, the "=" line heading each file's block.
  bPrim->Enabled = bUlt->Enabled = bDesc->Enabled = cartoes->Enabled = false;
  igual->Enabled = true;
  atual = 0;
  const QString leiame = QDir(pasta).filePath(QStringLiteral("LEIAME.TXT"));
  const QString temporario = QDir(pasta).filePath(QStringLiteral("~LEIAME.TXT"));
  {
    tzrRptTextFilter filtro(temporario);
    ExportReport(rep, filtro);  // each page written as it ends
    if (filtro.Aborted()) return false;  // the copy was not written whole
  }
  // Over the old copy in one step; a link at its name goes itself, never its target.
  return platform::os::MoveInTree(temporario, leiame);
}

TExecucaoSinco ExecutaSinco(const TOpcoesSinco& opcoes, TDadosRelatorioSinco relatorio, bool imprimir,
                            const QString& pastaDestino, const TAvisosGeracao& avisos,
                            const TAvisosDisco& avisosDisco, const std::function<void(TReport&)>& mostra) {
  TExecucaoSinco r;
  // The report comes last: a person it names that the register lacks is told before
  // anything is written or packed.
  if (imprimir) {
    TPessoaSinco socio, resp;
    if (!LePessoasSinco(relatorio, socio, resp, avisos.Mensagem)) {
      r.Arquivos = false;
      r.Relatorio = false;
      return r;
    }
  }
  QString pasta = pastaDestino;
  TGeradorSinco g(opcoes, avisos);
  r.Arquivos = g.GeraArquivos();
  auto passo = [&avisos](int p, TEstadoPasso e) {
    if (avisos.Passo) avisos.Passo(p, e);
  };
  passo(psCompacta, TEstadoPasso::Trabalhando);
  if (r.Arquivos) {
    const QString nome = NomeArquivoZipSinco(relatorio.Modo, opcoes.Empresa, opcoes.MesInicial, opcoes.Ano);
    TAvisosDisco d = avisosDisco;
    if (!d.Mensagem) d.Mensagem = avisos.Mensagem;
    if (!d.EscolhePasta || d.EscolhePasta(nome, pasta)) r.Disco = GeraDisco(pasta, nome, g.Arquivos(), d);
  }
  passo(psCompacta, r.Disco.Volumes > 0 ? TEstadoPasso::Feito : TEstadoPasso::Falhou);
  if (imprimir && r.Disco.Volumes > 0) {
    passo(psRelatorio, TEstadoPasso::Trabalhando);
    relatorio.Empresa = opcoes.Empresa;
    relatorio.Ano = opcoes.Ano;
    relatorio.MesInicial = opcoes.MesInicial;
    relatorio.Volumes = r.Disco.Volumes;
    relatorio.Tamanho = r.Disco.Tamanho;
    relatorio.NomeZip = r.Disco.Arquivo;
    relatorio.Arquivos = g.Arquivos();
    try {
      r.Relatorio = GeraImpressao(relatorio, pasta, mostra, avisos.Mensagem);
    } catch (const std::exception&) {
      r.Relatorio = false;
    }
    passo(psRelatorio, r.Relatorio ? TEstadoPasso::Feito : TEstadoPasso::Falhou);
  }
  return r;
}
