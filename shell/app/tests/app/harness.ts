// Drives the shell for its own tests through `veltrin-test`: the shipped
// executable plus the control socket, which `veltrin` itself never has. Each
// session has its own virtual X display, D-Bus session bus and home folders,
// so the single-instance rule and the chord grab of one test never meet
// another's.
import { spawn, execFile, type ChildProcess } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const shellBinary = process.env.VELTRIN_SHELL_BIN ?? join(process.cwd(), '..', 'build', 'native', 'shell', 'veltrin-test');

function firstLine(stream: NodeJS.ReadableStream): Promise<string> {
  return new Promise((resolve, reject) => {
    let text = '';
    stream.on('data', (chunk: Buffer) => {
      text += chunk.toString();
      const end = text.indexOf('\n');
      if (end >= 0) resolve(text.slice(0, end).trim());
    });
    stream.on('end', () => reject(new Error(`stream ended before a line: ${text}`)));
  });
}

export function sleep(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

/** Resolves with 'timeout' after `ms` without keeping the test process alive. */
export function deadline(ms: number): Promise<'timeout'> {
  return new Promise((resolve) => setTimeout(() => resolve('timeout'), ms).unref());
}

export async function waitFor<T>(what: string, probe: () => Promise<T | undefined | false>, timeoutMs = 20_000): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  let last: unknown;
  while (Date.now() < deadline) {
    try {
      const value = await probe();
      if (value !== undefined && value !== false) return value as T;
    } catch (error) {
      last = error;
    }
    await sleep(100);
  }
  throw new Error(`timed out waiting for ${what}${last ? `: ${String(last)}` : ''}`);
}

export function run(command: string, args: string[], env: NodeJS.ProcessEnv): Promise<{ code: number; stdout: string; stderr: string }> {
  return new Promise((resolve) => {
    execFile(command, args, { env, timeout: 20_000 }, (error, stdout, stderr) => {
      const code = error ? (typeof error.code === 'number' ? error.code : 1) : 0;
      resolve({ code, stdout: String(stdout), stderr: String(stderr) });
    });
  });
}

/** A virtual display, a session bus and fresh XDG folders. */
export class Session {
  readonly env: NodeJS.ProcessEnv;
  private constructor(private readonly xvfb: ChildProcess, private readonly bus: ChildProcess, readonly home: string,
                      display: string, busAddress: string) {
    this.env = {
      PATH: process.env.PATH,
      HOME: home,
      DISPLAY: display,
      DBUS_SESSION_BUS_ADDRESS: busAddress,
      XDG_RUNTIME_DIR: join(home, 'runtime'),
      XDG_DATA_HOME: join(home, 'data'),
      XDG_CONFIG_HOME: join(home, 'config'),
      XDG_CACHE_HOME: join(home, 'cache'),
      NO_AT_BRIDGE: '1',
      GDK_BACKEND: 'x11',
    };
  }

  static async start(): Promise<Session> {
    const home = mkdtempSync(join(tmpdir(), 'veltrin-shell-test-'));
    for (const folder of ['runtime', 'data', 'config', 'cache']) rmSync(join(home, folder), { force: true, recursive: true });
    await run('mkdir', ['-m', '700', '-p', join(home, 'runtime'), join(home, 'data'), join(home, 'config'), join(home, 'cache')], process.env);
    const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1000x24', '-nolisten', 'tcp'], {
      stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
    });
    const display = `:${await firstLine(xvfb.stdio[3] as NodeJS.ReadableStream)}`;
    (xvfb.stdio[3] as NodeJS.ReadableStream & { destroy(): void }).destroy();
    const bus = spawn('dbus-daemon', ['--session', '--nofork', '--nopidfile', '--print-address=1'], {
      stdio: ['ignore', 'pipe', 'ignore'],
    });
    const address = await firstLine(bus.stdout!);
    // Services the bus starts inherit its output; letting go of it keeps them
    // from holding this process open.
    bus.stdout!.destroy();
    const session = new Session(xvfb, bus, home, display, address);
    // The page reads its saved workspace through the storage commands at boot,
    // as on a desktop with an unlocked keyring.
    await session.startKeyring();
    return session;
  }

  /**
   * Starts a Secret Service (gnome-keyring) on this session's bus with an
   * unlocked default collection, for the storage commands.
   */
  async startKeyring(): Promise<void> {
    const password = 'veltrin-shell-test';
    const unlock = spawn('gnome-keyring-daemon', ['--unlock', '--components=secrets'], { env: this.env, stdio: ['pipe', 'pipe', 'ignore'] });
    unlock.stdin!.end(password);
    const control = /GNOME_KEYRING_CONTROL=(\S+)/.exec(await new Promise<string>((resolve) => {
      let text = '';
      unlock.stdout!.on('data', (chunk: Buffer) => (text += chunk.toString()));
      unlock.on('exit', () => resolve(text));
    }));
    if (control) this.env.GNOME_KEYRING_CONTROL = control[1];
    await run('gnome-keyring-daemon', ['--start', '--components=secrets'], this.env);
  }

  stop(): void {
    for (const shell of Shell.launched) void shell.stop();
    this.bus.kill();
    this.xvfb.kill();
    rmSync(this.home, { force: true, recursive: true });
  }
}

/** One running `veltrin` with its output and, unless told otherwise, its test control socket. */
export class Shell {
  stdout = '';
  stderr = '';
  readonly exited: Promise<number | null>;
  private constructor(readonly process: ChildProcess, readonly controlPath: string | null) {
    process.stdout!.on('data', (chunk: Buffer) => (this.stdout += chunk.toString()));
    process.stderr!.on('data', (chunk: Buffer) => (this.stderr += chunk.toString()));
    this.exited = new Promise((resolve) => process.on('exit', (code) => resolve(code)));
  }

  static launch(env: NodeJS.ProcessEnv, args: string[] = [], options: { control?: boolean } = {}): Shell {
    const controlPath = options.control === false ? null : join(env.XDG_RUNTIME_DIR!, `control-${Date.now()}-${Math.random()}.sock`);
    const fullEnv = { ...env, ...(controlPath ? { VELTRIN_TEST_CONTROL: controlPath } : {}) };
    // Its own process group, so stopping it also ends the web view's helper processes.
    const child = spawn(shellBinary, args, { env: fullEnv, stdio: ['ignore', 'pipe', 'pipe'], detached: true });
    const shell = new Shell(child, controlPath);
    Shell.launched.push(shell);
    return shell;
  }

  static launched: Shell[] = [];

  coldStartLines(): string[] {
    return this.stdout.split('\n').filter((line) => line.startsWith('cold_start_ms='));
  }

  request(body: Record<string, unknown>): Promise<any> {
    if (!this.controlPath) throw new Error('launched without a control socket');
    return new Promise((resolve, reject) => {
      const socket = connect(this.controlPath!);
      let answer = '';
      socket.on('connect', () => socket.write(JSON.stringify(body) + '\n'));
      socket.on('data', (chunk) => (answer += chunk.toString()));
      socket.on('error', reject);
      socket.on('close', () => {
        try {
          const parsed = JSON.parse(answer);
          if ('error' in parsed) reject(new Error(parsed.error));
          else resolve(parsed.ok);
        } catch (error) {
          reject(error);
        }
      });
    });
  }

  eval(script: string, window = 'main'): Promise<any> {
    return this.request({ op: 'eval', window, script });
  }

  /** Calls a bridge command from `window`'s page, raw: {ok} or {error}. */
  call(command: string, args: Record<string, unknown>, window = 'main'): Promise<{ ok?: unknown; error?: string }> {
    // Answers to the test's own ids (from 1,000,000 up) are routed to the
    // waiting call; every other answer goes on to the page's bridge.
    return this.eval(`
      const shell = window.__veltrinShell;
      if (!window.__testCalls) {
        window.__testCalls = new Map();
        window.__testNextId = 1000000;
        const resolve = shell.resolve, reject = shell.reject;
        shell.resolve = (i, v) => window.__testCalls.has(i) ? window.__testCalls.get(i)({ ok: v }) : resolve(i, v);
        shell.reject = (i, e) => window.__testCalls.has(i) ? window.__testCalls.get(i)({ error: e }) : reject(i, e);
      }
      const id = window.__testNextId++;
      return await new Promise((settle) => {
        window.__testCalls.set(id, (answer) => { window.__testCalls.delete(id); settle(answer); });
        window.webkit.messageHandlers.veltrin.postMessage(JSON.stringify({ kind: 'invoke', id, command: ${JSON.stringify(command)}, args: ${JSON.stringify(args)} }));
      });`, window);
  }

  state(window = 'main'): Promise<{ visible: boolean; active: boolean }> {
    return this.request({ op: 'state', window });
  }

  /** Waits for the first cold-start line and the page's first screen. */
  async started(): Promise<void> {
    await waitFor('the cold-start line', async () => this.coldStartLines().length > 0);
    await this.pageReady();
  }

  /** Waits until the page's bridge module has loaded in `window` (it need not finish booting). */
  bridgeReady(window = 'main'): Promise<true> {
    return waitFor(`the bridge in ${window}`, async () => (await this.eval('return !!window.__veltrinShell', window)) === true);
  }

  /** Waits until the page in `window` has rendered its first screen. */
  pageReady(window = 'main'): Promise<true> {
    return waitFor(`the page in ${window}`, async () =>
      (await this.eval("return document.querySelector('[data-ready]') !== null && !!window.__veltrinShell", window)) === true);
  }

  private signalGroup(signal: NodeJS.Signals): void {
    try {
      process.kill(-this.process.pid!, signal);
    } catch {
      // the group is already gone
    }
  }

  async stop(): Promise<void> {
    if (this.process.exitCode === null && this.process.signalCode === null) {
      this.signalGroup('SIGTERM');
      await Promise.race([this.exited, deadline(5000)]);
    }
    this.signalGroup('SIGKILL');
    this.process.stdout!.destroy();
    this.process.stderr!.destroy();
  }
}

/** Records every event the shell sends to `window`'s page, in `window.__shellEvents`. */
export function recordEvents(shell: Shell, window = 'main'): Promise<unknown> {
  return shell.eval(`
    if (!window.__shellEvents) {
      window.__shellEvents = [];
      const deliver = window.__veltrinShell.event;
      window.__veltrinShell.event = (name, payload) => { window.__shellEvents.push([name, payload]); deliver(name, payload); };
    }
    return null;`, window);
}

export function recordedEvents(shell: Shell, window = 'main'): Promise<[string, unknown][]> {
  return shell.eval('return window.__shellEvents', window);
}
