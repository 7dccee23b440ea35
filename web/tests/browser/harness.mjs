// SPDX-License-Identifier: BSD-3-Clause
//
// What the browser tests and the benchmark share: a static server for the
// built site on 127.0.0.1 (a free port), and Debian's chromium, headless,
// driven by playwright-core (no browser is ever downloaded).

import { createServer } from 'node:http';
import { createReadStream, readFileSync } from 'node:fs';
import { stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

export const HERE = fileURLToPath(new URL('.', import.meta.url));
export const REPO = resolve(HERE, '..', '..', '..');
// The built site; VESKARN_SITE points elsewhere when set.
export const SITE = resolve(process.env.VESKARN_SITE || join(REPO, 'build-web', 'site'));
export const CHROMIUM = process.env.VESKARN_CHROMIUM || '/usr/bin/chromium';
export const AXE_PATH = join(REPO, 'web', 'node_modules', 'axe-core', 'axe.min.js');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
  '.csv': 'text/csv; charset=utf-8',
};

// Serves root on 127.0.0.1 at a free port (or at `port`, to serve the same
// origin again). Returns { origin, close() }.
export async function startServer(root = SITE, port = 0) {
  const base = resolve(root);
  const server = createServer(async (request, response) => {
    try {
      const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
      let file = normalize(join(base, path));
      if (file !== base && !file.startsWith(base + sep)) {
        response.writeHead(403).end();
        return;
      }
      let info = await stat(file).catch(() => null);
      if (info && info.isDirectory()) {
        file = join(file, 'index.html');
        info = await stat(file).catch(() => null);
      }
      if (!info || !info.isFile()) {
        response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        return;
      }
      response.writeHead(200, {
        'Content-Type': TYPES[extname(file).toLowerCase()] || 'application/octet-stream',
        'Content-Length': info.size,
        'Cache-Control': 'no-cache',
      });
      if (request.method === 'HEAD') {
        response.end();
        return;
      }
      createReadStream(file).pipe(response);
    } catch {
      response.writeHead(500).end();
    }
  });
  await new Promise((done) => server.listen(port, '127.0.0.1', done));
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    close: () => new Promise((done) => {
      server.closeAllConnections();
      server.close(done);
    }),
  };
}

export function launchBrowser() {
  return chromium.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: ['--no-sandbox', '--lang=en-US', '--disable-gpu'],
  });
}

// Waits until the page has loaded the core and built its fields.
export async function openPage(context, origin) {
  const page = await context.newPage();
  await page.goto(`${origin}/`);
  await page.waitForSelector('body.ready', { timeout: 30000 });
  return page;
}

// The bytes of a download, as a Buffer.
export async function downloadBytes(page, click) {
  const [download] = await Promise.all([page.waitForEvent('download'), click()]);
  const stream = await download.createReadStream();
  const chunks = [];
  for await (const chunk of stream) chunks.push(chunk);
  return { name: download.suggestedFilename(), bytes: Buffer.concat(chunks) };
}

// The first worked example, in the order of the worksheet's captions.
export const FIRST_EXAMPLE = ['100', '15', '100', '15', '.6', '20', '70', '95'];

// What the accessibility audit (axe-core) finds wrong with the page as it
// stands: each violation's rule, impact, help and the nodes it names.
export async function axeViolations(page) {
  // Evaluated rather than added as a script element, which a page whose
  // policy names its own scripts by their hashes (the single file) refuses.
  await page.evaluate(readFileSync(AXE_PATH, 'utf8'));
  return page.evaluate(async () => {
    const result = await window.axe.run(document, { resultTypes: ['violations'] });
    return result.violations.map((v) => ({
      id: v.id, impact: v.impact, help: v.help, nodes: v.nodes.map((n) => n.target.join(' ')),
    }));
  });
}

// An analysis chosen by its title under Analyses, as a user does.
export async function openAnalysis(page, title) {
  await page.getByRole('button', { name: 'Analyses', exact: true }).click();
  await page.getByLabel('Analysis', { exact: true }).selectOption({ label: title });
}

// The analysis form's Compute.
export async function computeAnalysis(page) {
  await page.locator('#analysis-form').getByRole('button', { name: 'Compute' }).click();
}

// What the core of a built site declares (core.description), read by node
// from the site's own module: the tests render their expectations from it.
export async function siteDescription(site = SITE) {
  const { loadCore } = await import(pathToFileURL(join(site, 'core.js')).href);
  const core = await loadCore({ wasmBinary: readFileSync(join(site, 'veskarn.wasm')) });
  return core.description;
}
