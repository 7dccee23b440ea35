#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-3-Clause
"""The web edition's packaging (scripts/web.sh).

  package_site.py stamp SITE VERSION
      Writes the version into a built site's About view and its service
      worker's list of files (sw.js), so that a site with other files is a new
      version to the browsers that keep it.

  package_site.py release SITE OUT VERSION
      From a stamped site, the two downloads, each with its SHA-256 beside it:
        OUT/veskarn.html     the whole page in one file (module, worker,
                             scripts, styles and pictures inside), which opens
                             from disk by a double click and asks no one for
                             anything;
        OUT/veskarn-web.zip  the site for a web server (OUT/site/ unpacked):
                             its scripts bundled and minified, with the web
                             manifest, the icons and the service worker.
      esbuild (Debian's) bundles and minifies the page's ES modules.
"""

import base64
import gzip
import hashlib
import json
import re
import shutil
import subprocess
import sys
import zipfile
from pathlib import Path

# What the site's pages never ask for: node's type marker for the module tests.
NOT_SERVED = {'package.json'}
# What the single file carries inside itself instead of beside it.
BUNDLED = {'app.js', 'worker.js'}
# A single file's budget and the site's, in bytes: past them the build fails.
SINGLE_FILE_LIMIT = 1_400_000
SITE_LIMIT = 1_000_000


def fail(message):
    sys.exit(f'package_site: {message}')


def replace_once(text, old, new, what):
    if text.count(old) != 1:
        fail(f'{what}: expected one {old!r}')
    return text.replace(old, new)


def stamp(site, version):
    html = site / 'index.html'
    text = re.sub(r'(<span id="about-version">)[^<]*(</span>)', rf'\g<1>{version}\g<2>',
                  html.read_text(encoding='utf-8'), count=1)
    html.write_text(text, encoding='utf-8')
    files = sorted(p.name for p in site.iterdir() if p.is_file() and p.name not in NOT_SERVED | {'sw.js'})
    sw = site / 'sw.js'
    sw.write_text(worker_list(sw.read_text(encoding='utf-8'), version, ['./', *files], site), encoding='utf-8')


def worker_list(text, version, files, site):
    # The cache's name follows the files' bytes: any change is a new version.
    digest = hashlib.sha256()
    for name in files:
        if name != './':
            digest.update(name.encode() + b'\0' + (site / name).read_bytes())
    build = {'version': f'{version}-{digest.hexdigest()[:12]}', 'files': files}
    text = re.sub(r"^const BUILD = .*;$", f'const BUILD = {json.dumps(build)};', text, count=1, flags=re.M)
    if build['version'] not in text:
        fail('sw.js has no BUILD line')
    return text


def esbuild(entry, *options, form='esm'):
    run = subprocess.run(['esbuild', str(entry), '--bundle', f'--format={form}', '--minify',
                          '--target=es2020', '--log-level=warning', *options],
                         capture_output=True, text=True)
    if run.returncode != 0:
        fail(f'esbuild {entry.name}: {run.stderr}')
    return run.stdout


def minify(path, loader, text=None):
    run = subprocess.run(['esbuild', f'--loader={loader}', '--minify', '--log-level=warning'],
                         input=path.read_text(encoding='utf-8') if text is None else text,
                         capture_output=True, text=True)
    if run.returncode != 0:
        fail(f'esbuild {path.name}: {run.stderr}')
    return run.stdout


def csp_hash(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode('utf-8')).digest()).decode() + "'"


def inline_safe(text, what):
    # An element's raw text ends at "</script" and turns odd at "<!--".
    text = text.replace('</script', '<\\/script')
    if '</script' in text.lower() or '<!--' in text:
        fail(f'{what} cannot be put inside the page')
    return text


def core_description(site):
    script = ("const { readFileSync } = await import('node:fs');"
              f"const {{ loadCore }} = await import({json.dumps((site / 'core.js').resolve().as_uri())});"
              f"const core = await loadCore({{ wasmBinary: readFileSync({json.dumps(str(site / 'veskarn.wasm'))}) }});"
              "process.stdout.write(JSON.stringify(core.description));")
    run = subprocess.run(['node', '--input-type=module', '-e', script], capture_output=True, text=True)
    if run.returncode != 0:
        fail(f"the core's declarations: {run.stderr}")
    return run.stdout


def write_checksum(path):
    digest = hashlib.sha256(path.read_bytes()).hexdigest()
    # The format sha256sum -c reads.
    (path.parent / f'{path.name}.sha256').write_text(f'{digest}  {path.name}\n', encoding='utf-8')
    return digest


def served_site(site, out, version):
    """The site for a web server: bundled scripts, minified styles."""
    target = out / 'site'
    shutil.rmtree(target, ignore_errors=True)
    target.mkdir(parents=True)
    (target / 'app.js').write_text(esbuild(site / 'app.js'), encoding='utf-8')
    (target / 'worker.js').write_text(esbuild(site / 'worker.js'), encoding='utf-8')
    (target / 'start-check.js').write_text(minify(site / 'start-check.js', 'js'), encoding='utf-8')
    (target / 'style.css').write_text(minify(site / 'style.css', 'css'), encoding='utf-8')
    for name in ['index.html', 'veskarn.wasm', 'manifest.webmanifest', 'icon.svg', 'icon-192.png', 'icon-512.png']:
        shutil.copy(site / name, target / name)
    files = sorted(p.name for p in target.iterdir())
    sw = worker_list((site / 'sw.js').read_text(encoding='utf-8'), version, ['./', *files], target)
    (target / 'sw.js').write_text(minify(site / 'sw.js', 'js', sw), encoding='utf-8')
    size = sum(p.stat().st_size for p in target.iterdir())
    if size > SITE_LIMIT:
        fail(f'the site is {size} bytes, over its {SITE_LIMIT}')

    archive = out / 'veskarn-web.zip'
    with zipfile.ZipFile(archive, 'w', zipfile.ZIP_DEFLATED, compresslevel=9) as zip_file:
        for path in sorted(target.iterdir()):
            # Fixed dates: the same files give the same archive.
            info = zipfile.ZipInfo(f'veskarn-web/{path.name}', date_time=(2020, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            zip_file.writestr(info, path.read_bytes())
    return size


def single_file(site, out):
    """The whole page in one file."""
    html = (site / 'index.html').read_text(encoding='utf-8')
    style = minify(site / 'style.css', 'css')
    check = minify(site / 'start-check.js', 'js')
    page = inline_safe(esbuild(site / 'app.js'), 'the page script')

    # The module inside the worker's code, gzip-compressed (the browser
    # unpacks it): in base64 it would otherwise be a third larger than itself.
    packed = base64.b64encode(gzip.compress((site / 'veskarn.wasm').read_bytes(), compresslevel=9, mtime=0))
    embedded = out / 'embedded'
    shutil.rmtree(embedded, ignore_errors=True)
    shutil.copytree(site, embedded)
    (embedded / 'embedded-module.js').write_text(
        f'export const embeddedModule = "{packed.decode()}";\n', encoding='utf-8')
    # A classic script: a page opened as a file may start no module worker.
    # The module's loader asks import.meta for its own place only where it
    # has no bytes, which this worker gives it.
    worker = inline_safe(esbuild(embedded / 'worker.js', '--log-level=error', form='iife'), 'the worker script')
    shutil.rmtree(embedded)

    # The core's declarations, from the same module: the page builds its
    # forms from them as it opens, while the module starts in the worker.
    description = inline_safe(core_description(site), "the core's declarations")

    icon = 'data:image/svg+xml;base64,' + base64.b64encode((site / 'icon.svg').read_bytes()).decode()
    # No origin at all: the scripts and the style are the page's own (by their
    # hashes), the worker a blob of the page's text, pictures drawn in the page.
    policy = ("default-src 'none'; "
              f"script-src {csp_hash(check)} {csp_hash(page)} 'wasm-unsafe-eval'; "
              "worker-src blob:; "
              f"style-src {csp_hash(style)}; "
              "img-src blob: data:; base-uri 'none'")
    html = re.sub(r'<meta http-equiv="Content-Security-Policy" content="[^"]*">',
                  f'<meta http-equiv="Content-Security-Policy" content="{policy}">', html, count=1)
    html = replace_once(html, '<link rel="stylesheet" href="style.css">', f'<style>{style}</style>', 'style')
    html = re.sub(r'<link rel="icon" href="icon.svg"[^>]*>', f'<link rel="icon" href="{icon}">', html, count=1)
    html = replace_once(html, '<link rel="manifest" href="manifest.webmanifest">\n', '', 'manifest')
    html = replace_once(html, '<script src="start-check.js"></script>', f'<script>{check}</script>', 'check')
    html = replace_once(html, '<script type="module" src="app.js"></script>',
                        f'<script type="module">{page}</script>', 'page')
    html = replace_once(html, '</body>', f'<script type="application/json" id="core-description">{description}</script>\n'
                        f'<script type="text/plain" id="worker-source">{worker}</script>\n</body>', 'body')
    if re.search(r'(src|href)="(?!data:|#)', html):
        fail('the single file still names a file')
    path = out / 'veskarn.html'
    path.write_text(html, encoding='utf-8')
    size = path.stat().st_size
    if size > SINGLE_FILE_LIMIT:
        fail(f'veskarn.html is {size} bytes, over its {SINGLE_FILE_LIMIT}')
    return size


def release(site, out, version):
    out.mkdir(parents=True, exist_ok=True)
    site_size = served_site(site, out, version)
    html_size = single_file(site, out)
    for name in ['veskarn.html', 'veskarn-web.zip']:
        write_checksum(out / name)
    print(f'package_site: {out}/veskarn.html {html_size} bytes; '
          f'{out}/veskarn-web.zip, the site of {site_size} bytes')


def main(argv):
    if len(argv) == 3 and argv[0] == 'stamp':
        stamp(Path(argv[1]), argv[2])
    elif len(argv) == 4 and argv[0] == 'release':
        release(Path(argv[1]), Path(argv[2]), argv[3])
    else:
        fail(__doc__)


if __name__ == '__main__':
    main(sys.argv[1:])
