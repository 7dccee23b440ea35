// SPDX-License-Identifier: BSD-3-Clause
// The results: the report, the chart of the latest Compute and their downloads.

import { announce, showError } from './dialog.js';
import { $, RESTORED_FIELDS, download, showView, state } from './page.js';
import { crlfText, latin1Bytes } from './text.js';

export function renderReport() {
  $('report').textContent = state.reportLines.length ? `${state.reportLines.join('\n')}\n` : '';
  $('report-empty').hidden = state.reportLines.length > 0;
}

export function appendReport(lines) {
  state.reportLines.push(...lines);
  const report = $('report');
  report.append(document.createTextNode(lines.map((line) => `${line}\n`).join('')));
  $('report-empty').hidden = state.reportLines.length > 0;
  report.scrollTop = report.scrollHeight;
}

// The chart as inline SVG. The page's policy allows no inline style, so the
// style attributes of the core's SVG are renamed before it is parsed and set
// through each element's style object (which the policy allows) once placed.
const STYLE_HOLDER = 'data-chart-style';

export function setChart(svgText) {
  state.chartSvg = svgText;
  const figure = $('chart');
  figure.replaceChildren();
  const renamed = svgText.replace(/<[^<>!?]*>/g,
    (tag) => tag.replace(/(\s)style(\s*=)/g, `$1${STYLE_HOLDER}$2`));
  const parsed = new DOMParser().parseFromString(renamed, 'image/svg+xml');
  const root = parsed.documentElement;
  if (!root || root.localName !== 'svg' || parsed.querySelector('parsererror')) {
    const note = document.createElement('p');
    note.textContent = 'The chart could not be shown; Download SVG saves it as the core drew it.';
    figure.append(note);
  } else {
    for (const node of root.querySelectorAll('script, foreignObject')) node.remove();
    if (!root.hasAttribute('viewBox')) {
      const width = parseFloat(root.getAttribute('width'));
      const height = parseFloat(root.getAttribute('height'));
      if (width > 0 && height > 0) root.setAttribute('viewBox', `0 0 ${width} ${height}`);
    }
    const svg = document.importNode(root, true);
    svg.setAttribute('role', 'img');
    svg.setAttribute('aria-labelledby', 'chart-caption');
    svg.classList.add('chart-svg');
    for (const element of [svg, ...svg.querySelectorAll(`[${STYLE_HOLDER}]`)]) {
      if (!element.hasAttribute(STYLE_HOLDER)) continue;
      element.style.cssText = element.getAttribute(STYLE_HOLDER);
      element.removeAttribute(STYLE_HOLDER);
    }
    figure.append(svg);
  }
  const caption = document.createElement('figcaption');
  caption.id = 'chart-caption';
  caption.textContent = 'Where the patient stands on each test against the controls, the pair of ' +
    "scores against the controls' 50% and 95% ellipses, and the difference test's verdict.";
  figure.append(caption);
  $('chart-section').hidden = false;
}

export function wireResults() {
  $('save-output').addEventListener('click', () => {
    download(latin1Bytes(crlfText(state.reportLines)), 'results.txt', 'text/plain');
  });

  $('clear-results').addEventListener('click', () => {
    state.reportLines = [];
    renderReport();
    announce('The results are empty.');
  });

  $('print').addEventListener('click', () => window.print());

  $('back').addEventListener('click', () => {
    showView('worksheet', { focus: false });
    const first = state.fields[RESTORED_FIELDS] || $('worksheet-title');
    first.focus();
    if (first.select) first.select();
  });

  $('download-svg').addEventListener('click', () => {
    if (state.chartSvg) download(new TextEncoder().encode(state.chartSvg), 'chart.svg', 'image/svg+xml');
  });

  $('download-png').addEventListener('click', async () => {
    if (!state.chartSvg) return;
    const url = URL.createObjectURL(new Blob([state.chartSvg], { type: 'image/svg+xml' }));
    try {
      const image = new Image();
      image.src = url;
      await image.decode();
      const svg = $('chart').querySelector('svg');
      const box = svg && svg.viewBox && svg.viewBox.baseVal;
      const width = image.naturalWidth || (box && box.width) || 800;
      const height = image.naturalHeight || (box && box.height) || 600;
      const scale = 2;
      const canvas = document.createElement('canvas');
      canvas.width = Math.round(width * scale);
      canvas.height = Math.round(height * scale);
      const context = canvas.getContext('2d');
      context.fillStyle = '#ffffff';
      context.fillRect(0, 0, canvas.width, canvas.height);
      context.drawImage(image, 0, 0, canvas.width, canvas.height);
      const blob = await new Promise((resolve) => { canvas.toBlob(resolve, 'image/png'); });
      if (!blob) throw new Error('The browser could not draw the chart as PNG');
      download(blob, 'chart.png', 'image/png');
    } catch (error) {
      showError(error.message || String(error), $('download-png'));
    } finally {
      URL.revokeObjectURL(url);
    }
  });
}
