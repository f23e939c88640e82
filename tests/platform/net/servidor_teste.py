#!/usr/bin/python3
"""Local HTTP(S) server for the network tests, on 127.0.0.1 at a port the system picks.

It answers each path as the JSON file given by --rotas says (read again on every request, so a
test may change the answers while the server runs), records every request as one JSON line in
the --registro file (method, path, headers, multipart fields in order) and prints its port on
the first line of standard output. It ends when its standard input closes or after --vida
seconds, whichever comes first.

A route: {"status": 200, "corpo": "text", "arquivo": "path of the body", "trunca": n
(announce the whole length, send n bytes, close), "local": "Location header", "atraso": s}.
"""
import argparse
import email.parser
import email.policy
import http.server
import json
import os
import ssl
import sys
import threading
import time


def campos_multipart(tipo, corpo):
    if not tipo.startswith("multipart/form-data"):
        return []
    cabecalho = ("Content-Type: %s\r\nMIME-Version: 1.0\r\n\r\n" % tipo).encode("latin-1")
    msg = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(cabecalho + corpo)
    campos = []
    for parte in msg.iter_parts():
        nome = parte.get_param("name", header="content-disposition")
        dados = parte.get_payload(decode=True) or b""
        campos.append([nome, dados.decode("utf-8", "replace")])
    return campos


def cria_tratador(rotas_arquivo, registro_arquivo):
    trava = threading.Lock()

    class Tratador(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def registra(self, corpo):
            entrada = {
                "metodo": self.command,
                "caminho": self.path,
                "cabecalhos": {k.lower(): v for k, v in self.headers.items()},
                "campos": campos_multipart(self.headers.get("Content-Type", ""), corpo),
            }
            with trava, open(registro_arquivo, "a", encoding="utf-8") as f:
                f.write(json.dumps(entrada, ensure_ascii=False) + "\n")

        def responde(self):
            tamanho = int(self.headers.get("Content-Length", "0") or "0")
            corpo = self.rfile.read(tamanho) if tamanho > 0 else b""
            self.registra(corpo)
            with open(rotas_arquivo, encoding="utf-8") as f:
                rotas = json.load(f)
            rota = rotas.get(self.path.split("?")[0])
            if rota is None:
                rota = {"status": 404, "corpo": "Not Found"}
            time.sleep(float(rota.get("atraso", 0)))
            if "arquivo" in rota:
                with open(rota["arquivo"], "rb") as f:
                    dados = f.read()
            else:
                dados = rota.get("corpo", "").encode("utf-8")
            self.send_response(int(rota.get("status", 200)))
            self.send_header("Content-Type", rota.get("tipo", "text/html"))
            self.send_header("Content-Length", str(len(dados)))
            if "local" in rota:
                self.send_header("Location", rota["local"])
            if "trunca" in rota:
                self.send_header("Connection", "close")
                self.close_connection = True
                dados = dados[: int(rota["trunca"])]
            self.end_headers()
            self.wfile.write(dados)
            self.wfile.flush()

        do_GET = responde
        do_POST = responde

    return Tratador


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--rotas", required=True)
    p.add_argument("--registro", required=True)
    p.add_argument("--cert")
    p.add_argument("--chave")
    p.add_argument("--vida", type=float, default=300)
    a = p.parse_args()
    servidor = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), cria_tratador(a.rotas, a.registro))
    servidor.daemon_threads = True
    if a.cert:
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.load_cert_chain(a.cert, a.chave)
        servidor.socket = ctx.wrap_socket(servidor.socket, server_side=True)
    print(servidor.server_address[1], flush=True)

    def vigia():
        sys.stdin.read()  # returns when the test closes the pipe or ends
        os._exit(0)

    threading.Thread(target=vigia, daemon=True).start()
    threading.Timer(a.vida, lambda: os._exit(0)).start()
    servidor.serve_forever()


if __name__ == "__main__":
    main()
