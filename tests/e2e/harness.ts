/**
 * End-to-end harness: the built page, served by the real veltrin-service on
 * loopback, in Debian's headless Chromium driven by playwright-core.
 *
 * Typical test (tests/e2e/<name>.test.ts, run from web/ with
 * `node --import tsx --test ../tests/e2e/<name>.test.ts`):
 *
 *   import { test } from 'node:test';
 *   import { withApp } from './harness.ts';
 *
 *   test('the first screen shows the local date', async (t) => {
 *     await withApp(t, async (app) => {
 *       await app.page.getByTestId('local-date').waitFor();
 *       await app.screenshot('first-screen');
 *       app.assertNoErrors();
 *     });
 *   });
 *
 * What withApp does, in order:
 *   1. starts `veltrin-service --host 127.0.0.1 --port <free port> --db <temp file> --assets build/web`
 *      and waits until GET /health answers (an early exit fails with the service's own output);
 *   2. launches /usr/bin/chromium (headless, a fresh empty profile) and opens `options.path` (default "/");
 *   3. records page errors, console errors and failed requests in `app.errors`, and every response
 *      (url, status, content type) in `app.responses`;
 *   4. runs your function; when it throws, saves `<test>-failure.png` and the page's errors;
 *   5. always closes the browser, stops the service (SIGTERM, then SIGKILL) and removes the temporary
 *      database and profile, and writes the service's log beside the screenshots.
 * Screenshots and logs go to build/test-artifacts/e2e/<test name>/ (not committed).
 *
 * Pieces for other shapes of test: `startService` (a service alone, e.g. for fetch-level checks or
 * several browsers against one service), `launchBrowser` (a browser alone) and `openApp` (both, with
 * cleanup left to you: call `app.close()` in a finally or `t.after`).
 *
 * Environment: VELTRIN_SERVICE_BIN (default build/native/service/veltrin-service; ctest sets it to the
 * build tree's own binary), VELTRIN_WEB_OUT (default build/web, as for web/build.mjs),
 * VELTRIN_TEST_ARTIFACTS (default build/test-artifacts).
 *
 * Ports: the service takes a free port by default, so runs in several build trees do not collide; pass
 * `port: 8080` where a test needs the default service address. Tests registered with ctest still run one
 * at a time (RESOURCE_LOCK loopback-8080).
 */
import { spawn, type ChildProcess } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import type { TestContext } from 'node:test';
import type * as Playwright from 'playwright-core';

// playwright-core is installed under web/ (the page's packages); this file
// lives outside that tree, so resolve it from there.
const requireFromWeb = createRequire(resolve(import.meta.dirname, '..', '..', 'web', 'package.json'));
const { chromium } = requireFromWeb('playwright-core') as typeof Playwright;

export const repositoryRoot = resolve(import.meta.dirname, '..', '..');
export const serviceBinary = process.env.VELTRIN_SERVICE_BIN
  ? resolve(process.env.VELTRIN_SERVICE_BIN)
  : join(repositoryRoot, 'build', 'native', 'service', 'veltrin-service');
const builtPage = process.env.VELTRIN_WEB_OUT ? resolve(process.env.VELTRIN_WEB_OUT) : join(repositoryRoot, 'build', 'web');
const artifactsRoot = process.env.VELTRIN_TEST_ARTIFACTS
  ? resolve(process.env.VELTRIN_TEST_ARTIFACTS)
  : join(repositoryRoot, 'build', 'test-artifacts');

export const chromiumPath = '/usr/bin/chromium';
export const chromiumFlags = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

const serviceStartTimeoutMs = 15_000;
const serviceStopTimeoutMs = 5_000;

// ---------------------------------------------------------------------------
// Cleanup that survives a failing or interrupted test: every child started
// here is killed when this process ends, however it ends (short of SIGKILL).

const liveChildren = new Set<ChildProcess>();
const liveDirectories = new Set<string>();
let exitHooksInstalled = false;

function cleanUpEverything(): void {
  for (const child of liveChildren) child.kill('SIGKILL');
  for (const dir of liveDirectories) rmSync(dir, { recursive: true, force: true });
}

function installExitHooks(): void {
  if (exitHooksInstalled) return;
  exitHooksInstalled = true;
  process.on('exit', cleanUpEverything);
  for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP'] as const) {
    process.once(signal, () => {
      cleanUpEverything();
      process.kill(process.pid, signal);
    });
  }
}

function temporaryDirectory(purpose: string): string {
  const dir = mkdtempSync(join(tmpdir(), `veltrin-e2e-${purpose}-`));
  liveDirectories.add(dir);
  return dir;
}

function removeDirectory(dir: string): void {
  rmSync(dir, { recursive: true, force: true });
  liveDirectories.delete(dir);
}

function slug(text: string): string {
  return text.toLowerCase().replace(/[^a-z0-9]+/g, '-').replace(/^-|-$/g, '').slice(0, 80) || 'test';
}

/** The folder for one test's screenshots and logs (created on demand). */
export function artifactsDir(testName: string): string {
  const dir = join(artifactsRoot, 'e2e', slug(testName));
  mkdirSync(dir, { recursive: true });
  return dir;
}

// ---------------------------------------------------------------------------
// The service

export interface ServiceOptions {
  /** 0 (default) takes a free port; 8080 is the page's default service address. */
  port?: number;
  /** The built page to serve (default build/web or VELTRIN_WEB_OUT). */
  assets?: string;
  /** A database file to use; by default a fresh one in a temporary folder, removed on stop. */
  db?: string;
}

export interface ServiceProcess {
  /** http://127.0.0.1:<port> */
  readonly url: string;
  readonly port: number;
  readonly dbPath: string;
  /** Everything the service printed so far (standard output and error). */
  log(): string;
  /** SIGTERM, then SIGKILL after a grace period; removes the temporary database. Safe to call twice. */
  stop(): Promise<void>;
}

function waitForExit(child: ChildProcess, timeoutMs: number): Promise<boolean> {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve(true);
  return new Promise((done) => {
    const timer = setTimeout(() => done(false), timeoutMs);
    child.once('exit', () => {
      clearTimeout(timer);
      done(true);
    });
  });
}

async function healthy(url: string): Promise<boolean> {
  try {
    const answer = await fetch(`${url}/health`, { signal: AbortSignal.timeout(1_000) });
    return answer.ok;
  } catch {
    return false;
  }
}

export async function startService(options: ServiceOptions = {}): Promise<ServiceProcess> {
  installExitHooks();
  const dataDir = options.db ? null : temporaryDirectory('db');
  const dbPath = options.db ?? join(dataDir!, 'veltrin.sqlite3');
  const args = ['--host', '127.0.0.1', '--port', String(options.port ?? 0), '--db', dbPath,
    '--assets', options.assets ?? builtPage];
  const child = spawn(serviceBinary, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  liveChildren.add(child);
  let output = '';
  child.stdout!.setEncoding('utf8').on('data', (chunk: string) => { output += chunk; });
  child.stderr!.setEncoding('utf8').on('data', (chunk: string) => { output += chunk; });
  let spawnError: Error | null = null;
  child.once('error', (error) => { spawnError = error; });
  child.once('exit', () => liveChildren.delete(child));

  let stopped = false;
  const stop = async () => {
    if (stopped) return;
    stopped = true;
    if (child.exitCode === null && child.signalCode === null) {
      child.kill('SIGTERM');
      if (!(await waitForExit(child, serviceStopTimeoutMs))) {
        child.kill('SIGKILL');
        await waitForExit(child, serviceStopTimeoutMs);
      }
    }
    liveChildren.delete(child);
    if (dataDir) removeDirectory(dataDir);
  };

  // The service prints its bound address once listening; /health then
  // proves the database is open and requests are answered.
  const deadline = Date.now() + serviceStartTimeoutMs;
  let url = '';
  while (Date.now() < deadline) {
    if (spawnError || child.exitCode !== null || child.signalCode !== null) break;
    const listening = /listening on (http:\/\/127\.0\.0\.1:\d+)/.exec(output);
    if (listening) url = listening[1]!;
    if (url && (await healthy(url))) {
      return { url, port: Number(new URL(url).port), dbPath, log: () => output, stop };
    }
    await new Promise((r) => setTimeout(r, 50));
  }
  await stop();
  const why = spawnError ? `could not run ${serviceBinary}: ${(spawnError as Error).message}`
    : child.exitCode !== null ? `exited with code ${child.exitCode}`
    : `did not answer /health within ${serviceStartTimeoutMs} ms`;
  throw new Error(`veltrin-service ${why}.\n--- service output ---\n${output}`);
}

// ---------------------------------------------------------------------------
// The browser

export interface BrowserOptions {
  /** IANA zone the page sees (default: this machine's). */
  timezoneId?: string;
  /** Locale the page sees, e.g. "de-DE" (default: Chromium's). */
  locale?: string;
  viewport?: { width: number; height: number };
}

export interface BrowserSession {
  readonly context: Playwright.BrowserContext;
  /** Closes the browser and removes its profile. Safe to call twice. */
  close(): Promise<void>;
}

export async function launchBrowser(options: BrowserOptions = {}): Promise<BrowserSession> {
  installExitHooks();
  // A new empty profile every time, so no state leaks between tests.
  const profile = temporaryDirectory('profile');
  let context: Playwright.BrowserContext;
  try {
    context = await chromium.launchPersistentContext(profile, {
      executablePath: chromiumPath,
      headless: true,
      args: chromiumFlags,
      timezoneId: options.timezoneId,
      locale: options.locale,
      viewport: options.viewport ?? { width: 1200, height: 820 },
    });
  } catch (error) {
    removeDirectory(profile);
    throw error;
  }
  let closed = false;
  return {
    context,
    async close() {
      if (closed) return;
      closed = true;
      await context.close().catch(() => {});
      removeDirectory(profile);
    },
  };
}

// ---------------------------------------------------------------------------
// Both together

export interface AppOptions extends ServiceOptions, BrowserOptions {
  /** The address to open on the service (default "/"). Use null to open nothing. */
  path?: string | null;
  /** Name used for the artifacts folder (withApp takes the test's name). */
  name?: string;
}

export interface ResponseRecord {
  url: string;
  status: number;
  contentType: string;
}

export interface AppSession {
  readonly service: ServiceProcess;
  readonly browser: BrowserSession;
  readonly page: Playwright.Page;
  /** The service's address, e.g. http://127.0.0.1:41234 */
  readonly baseUrl: string;
  /** Page errors, console errors and failed requests, in order. */
  readonly errors: string[];
  /** Every response the page received, in order. */
  readonly responses: ResponseRecord[];
  /** Saves a full-page PNG under build/test-artifacts/e2e/<name>/ and returns its path. */
  screenshot(name: string): Promise<string>;
  /** Throws listing every recorded error, if there are any. */
  assertNoErrors(): void;
  /** Closes the browser and stops the service; writes the service log to the artifacts folder. */
  close(): Promise<void>;
}

export async function openApp(options: AppOptions = {}): Promise<AppSession> {
  const name = options.name ?? 'app';
  // Start from an empty folder so an old failure's screenshot cannot mislead.
  rmSync(join(artifactsRoot, 'e2e', slug(name)), { recursive: true, force: true });
  const service = await startService(options);
  let browser: BrowserSession;
  try {
    browser = await launchBrowser(options);
  } catch (error) {
    await service.stop();
    throw error;
  }

  const errors: string[] = [];
  const responses: ResponseRecord[] = [];
  let closed = false;
  const close = async () => {
    if (closed) return;
    closed = true;
    await browser.close();
    await service.stop();
    writeFileSync(join(artifactsDir(name), 'service.log'), service.log());
  };

  try {
    const page = browser.context.pages()[0] ?? (await browser.context.newPage());
    page.on('pageerror', (error) => errors.push(`page error: ${error.message}`));
    page.on('console', (message) => {
      if (message.type() === 'error') {
        const where = message.location().url;
        // Chromium asks for /favicon.ico on its own; the page never does.
        if (where && new URL(where).pathname === '/favicon.ico') return;
        errors.push(`console error: ${message.text()}${where ? ` (${where})` : ''}`);
      }
    });
    page.on('requestfailed', (request) => {
      const failure = request.failure()?.errorText ?? 'failed';
      // A navigation cancels what the previous document still loaded.
      if (failure !== 'net::ERR_ABORTED') errors.push(`request failed: ${request.url()} (${failure})`);
    });
    page.on('crash', () => errors.push('page crashed'));
    page.on('response', (response) => {
      responses.push({ url: response.url(), status: response.status(), contentType: response.headers()['content-type'] ?? '' });
    });

    const app: AppSession = {
      service,
      browser,
      page,
      baseUrl: service.url,
      errors,
      responses,
      async screenshot(shot: string) {
        const file = join(artifactsDir(name), `${slug(shot)}.png`);
        await page.screenshot({ path: file, fullPage: true });
        return file;
      },
      assertNoErrors() {
        if (errors.length > 0) throw new Error(`The page reported ${errors.length} error(s):\n${errors.join('\n')}`);
      },
      close,
    };
    if (options.path !== null) await page.goto(new URL(options.path ?? '/', service.url).href);
    return app;
  } catch (error) {
    await close();
    throw error;
  }
}

/**
 * Runs `body` against a fresh service and browser, then cleans up whatever
 * happened. On failure it saves "failure.png" and the recorded page errors
 * in the test's artifacts folder before rethrowing.
 */
export async function withApp<T>(
  t: TestContext | string,
  body: (app: AppSession) => Promise<T>,
  options: AppOptions = {},
): Promise<T> {
  const name = options.name ?? (typeof t === 'string' ? t : t.name);
  const app = await openApp({ ...options, name });
  try {
    return await body(app);
  } catch (error) {
    await app.screenshot('failure').catch(() => {});
    writeFileSync(join(artifactsDir(name), 'page-errors.txt'), app.errors.join('\n') + '\n');
    throw error;
  } finally {
    await app.close();
  }
}
