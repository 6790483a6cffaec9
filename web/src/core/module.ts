// Loads core.wasm and exposes its one entry: call(method, argument) → answer.
// Strings cross as UTF-8 in the module's memory; see core/src/host/wasm_host.cpp
// and core/src/boundary/wasm_entry.cpp for the other side.
import * as host from './host.ts';

export type CoreAnswer<T> = { ok: T } | { error: { message: string } };

export interface CoreModule {
  /** Calls a core method; the answer is the parsed JSON `{ok}` or `{error}`. */
  call<T = unknown>(method: string, arg: unknown): CoreAnswer<T>;
}

interface Exports {
  memory: WebAssembly.Memory;
  _initialize?: () => void;
  veltrin_alloc(size: number): number;
  veltrin_free(ptr: number): void;
  veltrin_call(method: number, methodLen: number, arg: number, argLen: number): number;
}

const encoder = new TextEncoder();
const decoder = new TextDecoder();

export async function instantiateCore(source: BufferSource | Response | Promise<Response>): Promise<CoreModule> {
  let exports: Exports | undefined;
  const memory = () => new Uint8Array(exports!.memory.buffer);
  const text = (ptr: number, len: number) => decoder.decode(memory().subarray(ptr, ptr + len));
  const writeAnswer = (answer: string, out: number, cap: number): number => {
    const bytes = encoder.encode(answer);
    if (bytes.length <= cap) memory().set(bytes, out);
    return bytes.length;
  };

  // An exception must never cross into the core: every import answers with
  // its failure value instead (an unknown zone, equal strings, the text as it
  // came, no domain).
  const veltrin = {
    zone_offset(zone: number, zoneLen: number, instant: number, out: number): number {
      try {
        const offset = host.zoneOffsetMs(text(zone, zoneLen), instant);
        if (offset === null || !Number.isFinite(offset)) return 1;
        new DataView(exports!.memory.buffer).setFloat64(out, offset, true);
        return 0;
      } catch {
        return 1;
      }
    },
    local_date(zone: number, zoneLen: number, instant: number, out: number): number {
      try {
        const date = host.localDate(text(zone, zoneLen), instant);
        if (date === null) return 1;
        if (!/^\d{4}-\d{2}-\d{2}$/.test(date)) return 2;
        memory().set(encoder.encode(date), out);
        return 0;
      } catch {
        return 1;
      }
    },
    collate(locale: number, localeLen: number, a: number, aLen: number, b: number, bLen: number): number {
      try {
        return host.collate(text(locale, localeLen), text(a, aLen), text(b, bLen));
      } catch {
        return 0;
      }
    },
    normalize(form: number, formLen: number, t: number, tLen: number, out: number, cap: number): number {
      const input = text(t, tLen);
      try {
        return writeAnswer(host.normalize(text(form, formLen), input), out, cap);
      } catch {
        return writeAnswer(input, out, cap);
      }
    },
    lower(t: number, tLen: number, out: number, cap: number): number {
      const input = text(t, tLen);
      try {
        return writeAnswer(host.lower(input), out, cap);
      } catch {
        return writeAnswer(input, out, cap);
      }
    },
    domain_to_ascii(domain: number, domainLen: number, out: number, cap: number): number {
      try {
        const ascii = host.domainToAscii(text(domain, domainLen));
        return ascii === null ? -1 : writeAnswer(ascii, out, cap);
      } catch {
        return -1;
      }
    },
    random_bytes(out: number, len: number): void {
      host.randomBytes(memory().subarray(out, out + len));
    },
  };
  // The C library links a few WASI calls for its (unused) stdio; they report
  // failure rather than pretend to write.
  const wasi = {
    fd_write: () => 52,
    fd_seek: () => 52,
    fd_close: () => 52,
    proc_exit: (code: number) => { throw new Error(`core exited with ${code}`); },
  };
  const imports = { veltrin, wasi_snapshot_preview1: wasi };

  let instance: WebAssembly.Instance;
  if (source instanceof Response || source instanceof Promise) {
    const response = await source;
    if (typeof WebAssembly.instantiateStreaming === 'function' &&
        response.headers.get('content-type')?.startsWith('application/wasm')) {
      instance = (await WebAssembly.instantiateStreaming(response, imports)).instance;
    } else {
      instance = (await WebAssembly.instantiate(await response.arrayBuffer(), imports)).instance;
    }
  } else {
    instance = (await WebAssembly.instantiate(source, imports)).instance;
  }
  exports = instance.exports as unknown as Exports;
  exports._initialize?.();

  const e = exports;
  return {
    call<T>(method: string, arg: unknown): CoreAnswer<T> {
      const m = encoder.encode(method);
      const a = encoder.encode(JSON.stringify(arg ?? null));
      const mp = e.veltrin_alloc(m.length);
      const ap = e.veltrin_alloc(a.length);
      memory().set(m, mp);
      memory().set(a, ap);
      const rp = e.veltrin_call(mp, m.length, ap, a.length);
      e.veltrin_free(mp);
      e.veltrin_free(ap);
      if (rp === 0) return { error: { message: 'The core is out of memory.' } };
      const len = new DataView(e.memory.buffer).getUint32(rp, true);
      const answer = text(rp + 4, len);
      e.veltrin_free(rp);
      return JSON.parse(answer) as CoreAnswer<T>;
    },
  };
}
