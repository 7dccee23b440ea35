// SPDX-License-Identifier: BSD-3-Clause
// The results: the report, the chart of the latest Compute and their downloads.

import { announce, showAlert, showError } from './dialog.js';
import { $, RESTORED_FIELDS, download, showView, state } from './page.js';
import { crlfText, latin1Bytes } from './text.js';

export function renderReport() {
  $('report').textContent = state.reportLines.length ? `${state.reportLines.join('\n')}\n` : '';
  $('report-empty').hidden = state.reportLines.length > 0;
}

// Each report is a span of its own in the report box, so that the box can be
// scrolled to where the newest starts. Returns that span.
export function appendReport(lines) {
  state.reportLines.push(...lines);
  const entry = document.createElement('span');
  entry.textContent = lines.map((line) => `${line}\n`).join('');
  $('report').append(entry);
  $('report-empty').hidden = state.reportLines.length > 0;
  return entry;
}

// Brings the first line of a report appended by appendReport to the top of
// the report box, and into the window if it is not, so that the report read
// is the newest, the one the chart below shows. The results view must show:
// a hidden box does not scroll.
export function showReportStart(entry) {
  const report = $('report');
  if (!entry || !report.contains(entry)) return;
  const firstLine = () => entry.getClientRects()[0] || entry.getBoundingClientRect();
  // The line at the box's top edge, not below its padding, so that nothing of
  // the report before shows above it.
  report.scrollTop += firstLine().top - (report.getBoundingClientRect().top + report.clientTop);
  const line = firstLine();
  if (line.top < 0 || line.bottom > window.innerHeight) {
    // The box's top at the top of the window shows the line.
    window.scrollBy(0, report.getBoundingClientRect().top);
  }
}

// The chart as inline SVG. The page's policy allows no inline style, so the
// style attributes of the core's SVG are renamed before it is parsed and set
// through each element's style object (which the policy allows) once placed.
const STYLE_HOLDER = 'data-chart-style';

// The chart is drawn no smaller than this share of its own size, so that its
// text stays readable; a narrower window (a phone) scrolls it sideways.
const CHART_MIN_SCALE = 0.75;

// A chart box that scrolls takes the focus, so that the keyboard scrolls it too.
const chartScrollWatch = typeof ResizeObserver === 'function'
  ? new ResizeObserver((entries) => {
    for (const { target } of entries) {
      if (target.scrollWidth > target.clientWidth + 1) target.tabIndex = 0;
      else target.removeAttribute('tabindex');
    }
  })
  : null;

// captionText: the analysis's own words under its chart (its declaration's
// chartCaption); without them the chart is named by the section's title.
export function setChart(svgText, captionText = '') {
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
    svg.setAttribute('aria-labelledby', captionText ? 'chart-caption' : 'chart-title');
    svg.classList.add('chart-svg');
    for (const element of [svg, ...svg.querySelectorAll(`[${STYLE_HOLDER}]`)]) {
      if (!element.hasAttribute(STYLE_HOLDER)) continue;
      element.style.cssText = element.getAttribute(STYLE_HOLDER);
      element.removeAttribute(STYLE_HOLDER);
    }
    const width = svg.viewBox.baseVal ? svg.viewBox.baseVal.width : 0;
    if (width > 0) svg.style.minWidth = `${Math.round(width * CHART_MIN_SCALE)}px`;
    const scroller = document.createElement('div');
    scroller.className = 'chart-scroll';
    scroller.setAttribute('role', 'group');
    scroller.setAttribute('aria-labelledby', 'chart-title');
    scroller.append(svg);
    figure.append(scroller);
    if (chartScrollWatch) {
      chartScrollWatch.disconnect();
      chartScrollWatch.observe(scroller);
    }
  }
  if (captionText) {
    const caption = document.createElement('figcaption');
    caption.id = 'chart-caption';
    caption.textContent = captionText;
    figure.append(caption);
  }
  $('chart-section').hidden = false;
}

// A report without a chart takes the older chart away, so that the chart
// shown is always the latest Compute's.
export function clearChart() {
  state.chartSvg = null;
  $('chart').replaceChildren();
  $('chart-section').hidden = true;
}

// Where the back button leads: the window whose Compute made the newest
// report. The worksheet's, unless another window gives its own words and way
// (an analysis's form).
const BACK_TO_WORKSHEET = 'Back to the worksheet';
let wayBack = null;

export function setWayBack(label = BACK_TO_WORKSHEET, go = null) {
  $('back').textContent = label;
  wayBack = go;
}

function backToWorksheet() {
  showView('worksheet', { focus: false });
  const first = state.fields[RESTORED_FIELDS] || $('worksheet-title');
  first.focus();
  if (first.select) first.select();
}

export function wireResults() {
  $('save-output').addEventListener('click', () => {
    // An empty file would look like a saved report that went wrong.
    if (state.reportLines.length === 0) {
      showAlert('Nothing to save', 'The results are empty: there is no report to save. ' +
        'Fill in the worksheet and press Compute first.', $('save-output'));
      return;
    }
    download(latin1Bytes(crlfText(state.reportLines)), 'results.txt', 'text/plain');
  });

  $('clear-results').addEventListener('click', () => {
    state.reportLines = [];
    renderReport();
    announce('The results are empty.');
  });

  $('print').addEventListener('click', () => window.print());

  $('back').addEventListener('click', () => {
    if (wayBack) wayBack();
    else backToWorksheet();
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
