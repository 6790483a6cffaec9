// Signed releases for the update tests: a test CA and a certificate for the
// update host (openssl), minisign key pairs (the minisign tool), packages
// made by scripts/package.sh or written entry by entry, and a loopback HTTPS
// host that serves the manifest and the packages.
import { createServer, type Server } from 'node:https';
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';

export const UPDATE_HOST = 'updates.veltrin.com';
const root = resolve(import.meta.dirname, '..', '..', '..', '..');

function sh(command: string, args: string[], cwd?: string): string {
  return execFileSync(command, args, { cwd, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'], timeout: 60_000 });
}

/** A CA that only this test trusts, and a certificate it issued for the update host. */
export function testCertificates(folder: string): { ca: string; key: string; cert: string } {
  const at = (name: string) => join(folder, name);
  const ec = ['-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes'];
  sh('openssl', ['req', '-x509', ...ec, '-keyout', at('ca.key'), '-out', at('ca.pem'), '-days', '2',
    '-subj', '/CN=Veltrin update test CA', '-addext', 'basicConstraints=critical,CA:TRUE',
    '-addext', 'keyUsage=critical,keyCertSign']);
  sh('openssl', ['req', ...ec, '-keyout', at('host.key'), '-out', at('host.csr'), '-subj', `/CN=${UPDATE_HOST}`]);
  writeFileSync(at('host.ext'), `subjectAltName=DNS:${UPDATE_HOST}\nbasicConstraints=CA:FALSE\n`);
  sh('openssl', ['x509', '-req', '-in', at('host.csr'), '-CA', at('ca.pem'), '-CAkey', at('ca.key'), '-CAcreateserial',
    '-out', at('host.pem'), '-days', '2', '-extfile', at('host.ext')]);
  return { ca: at('ca.pem'), key: at('host.key'), cert: at('host.pem') };
}

export class SigningKey {
  readonly publicFile: string;
  readonly secretFile: string;
  constructor(folder: string, name: string) {
    this.publicFile = join(folder, `${name}.pub`);
    this.secretFile = join(folder, `${name}.key`);
    sh('minisign', ['-G', '-W', '-p', this.publicFile, '-s', this.secretFile]);
  }
  /** The configured form: base64 of the whole public key file. */
  keyText(): string {
    return readFileSync(this.publicFile).toString('base64');
  }
  /** The manifest's form: base64 of the whole signature file. */
  sign(file: string): string {
    sh('minisign', ['-S', '-s', this.secretFile, '-m', file, '-x', `${file}.minisig`]);
    return readFileSync(`${file}.minisig`).toString('base64');
  }
}

/** A release made by scripts/package.sh: the package's path and the manifest. */
export function packageRelease(options: { version: string; executable: string; key: SigningKey; out: string; base: string }):
    { file: string; manifest: any } {
  const file = sh(join(root, 'scripts', 'package.sh'), ['--version', options.version, '--secret-key', options.key.secretFile,
    '--base-url', options.base, '--executable', options.executable, '--out', options.out, '--notes', 'Test release']).trim();
  return { file, manifest: JSON.parse(readFileSync(join(options.out, 'latest.json'), 'utf8')) };
}

export interface TarEntry { name: string; type?: '0' | '2' | '5'; contents?: Buffer | string; link?: string; mode?: number }

/** A gzip-compressed ustar archive written entry by entry (for packages the packaging script would never make). */
export function writeTar(file: string, entries: TarEntry[]): void {
  const blocks: Buffer[] = [];
  for (const entry of entries) {
    const body = Buffer.from(entry.contents ?? '');
    const header = Buffer.alloc(512);
    header.write(entry.name, 0, 100);
    header.write(((entry.mode ?? 0o644).toString(8)).padStart(7, '0'), 100);
    header.write('0000000', 108);
    header.write('0000000', 116);
    header.write(body.length.toString(8).padStart(11, '0'), 124);
    header.write('00000000000', 136);
    header.write(entry.type ?? '0', 156);
    header.write(entry.link ?? '', 157, 100);
    header.write('ustar\u000000', 257);
    header.fill(' ', 148, 156);
    let sum = 0;
    for (const byte of header) sum += byte;
    header.write(`${sum.toString(8).padStart(6, '0')}\u0000 `, 148);
    blocks.push(header, body, Buffer.alloc((512 - (body.length % 512)) % 512));
  }
  blocks.push(Buffer.alloc(1024));
  writeFileSync(file, gzipSync(Buffer.concat(blocks)));
}

/** The loopback update host: what it serves can be changed between checks; it records every request's path. */
export class UpdateHost {
  manifest: unknown = null;
  packages = new Map<string, Buffer>();
  requests: string[] = [];
  /** TLS handshakes the client broke off (it did not trust the certificate). */
  refusedHandshakes = 0;
  private constructor(private readonly server: Server, readonly port: number) {}

  static async start(certificates: { key: string; cert: string }): Promise<UpdateHost> {
    let host!: UpdateHost;
    const server = createServer({ key: readFileSync(certificates.key), cert: readFileSync(certificates.cert) }, (request, response) => {
      const path = new URL(request.url ?? '/', 'https://x').pathname;
      host.requests.push(path);
      if (path === '/desktop/latest.json' && host.manifest !== null) {
        response.writeHead(200, { 'content-type': 'application/json' }).end(JSON.stringify(host.manifest));
        return;
      }
      const body = host.packages.get(path);
      if (body) {
        response.writeHead(200, { 'content-type': 'application/gzip', 'content-length': body.length }).end(body);
        return;
      }
      response.writeHead(404).end();
    });
    server.on('tlsClientError', () => (host.refusedHandshakes += 1));
    await new Promise<void>((ready) => server.listen(0, '127.0.0.1', ready));
    const port = (server.address() as { port: number }).port;
    host = new UpdateHost(server, port);
    return host;
  }

  get origin(): string {
    return `https://${UPDATE_HOST}:${this.port}`;
  }

  /** The updater's test configuration: this host's address pinned to loopback, trusted through the test CA only. */
  updaterConfig(key: SigningKey, ca: string, extra: Record<string, unknown> = {}): Record<string, unknown> {
    return {
      endpoint: `${this.origin}/desktop/latest.json`,
      publicKey: key.keyText(),
      caFile: ca,
      resolve: [`${UPDATE_HOST}:${this.port}:127.0.0.1`],
      ...extra,
    };
  }

  stop(): void {
    this.server.closeAllConnections();
    this.server.close();
  }
}
