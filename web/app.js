// SPDX-License-Identifier: GPL-3.0-or-later
// The page: the design window's entries and results in both unit systems, the Help and Check
// tabs and the band sweep, drawn from the calculator compiled to WebAssembly (vxcalc.js). Every
// rule (what a field takes, how a value shows, what accepting a field sets off) is the
// calculator's; this file only wires the page to it.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  let vx = null;          // the module
  let form = null;        // the form's tables
  const designs = {};     // one design a unit system, as each design window holds its own
  let units = 'imperial';
  const fieldState = {};  // key -> {input, grouped, editable, changed, refused}

  const design = () => designs[units];
  const metric = () => units === 'metric';
  const variant = () => form[units];

  function announce(text) {
    const status = $('status');
    status.textContent = '';
    // A fresh text, so that the same words twice are told twice.
    setTimeout(() => { status.textContent = text; }, 30);
  }

  function alertText(text) {
    const alert = $('alert');
    alert.textContent = '';
    setTimeout(() => { alert.textContent = text; }, 30);
  }

  // A message box with one OK button; '|' starts a new line.
  function showMessage(text, caption, then) {
    const dialog = $('message');
    $('message-caption').textContent = caption || '';
    $('message-text').textContent = text.split('|').join('\n');
    const ok = $('message-ok');
    const close = () => {
      ok.removeEventListener('click', close);
      dialog.removeEventListener('cancel', cancel);
      dialog.close();
      if (then) then();
    };
    const cancel = (event) => { event.preventDefault(); close(); };
    ok.addEventListener('click', close);
    dialog.addEventListener('cancel', cancel);
    dialog.showModal();
    ok.focus();
  }

  function download(name, text, type) {
    const blob = new Blob([text], {type});
    const url = URL.createObjectURL(blob);
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }

  // ---------------------------------------------------------------------------------------
  // The Specifications page, built from the form's tables

  function buildSpecifications() {
    const columns = {middle: $('column-middle'), right: $('column-right')};
    for (const section of form.sections) {
      const column = columns[section.column];
      if (section.id === 'phasing-coil') {
        const recalc = document.createElement('button');
        recalc.type = 'button';
        recalc.id = 'recalc';
        recalc.className = 'recalc';
        recalc.textContent = form.texts.recalcCaption;
        recalc.title = 'Recalculate (F3)\n' + form.texts.recalcTip;
        recalc.setAttribute('aria-keyshortcuts', 'F3');
        recalc.addEventListener('click', () => recalculate());
        column.appendChild(recalc);
      }
      const box = document.createElement('section');
      box.className = 'section';
      box.setAttribute('aria-labelledby', 'h-' + section.id);
      const heading = document.createElement('h3');
      heading.id = 'h-' + section.id;
      heading.textContent = section.heading;
      box.appendChild(heading);
      const group = [];
      for (const field of section.fields) {
        const row = document.createElement('div');
        row.className = 'field' + (field.bold ? ' bold' : '');
        const label = document.createElement('label');
        label.id = 'l-' + field.key;
        label.htmlFor = 'f-' + field.key;
        const input = document.createElement('input');
        input.id = 'f-' + field.key;
        input.name = field.key;
        input.dataset.key = field.key;
        input.autocomplete = 'off';
        input.spellcheck = false;
        input.maxLength = field.width;
        input.dataset.picture = field.picture;
        const tip = document.createElement('p');
        tip.className = 'tip';
        tip.id = 't-' + field.key;
        tip.setAttribute('aria-live', 'assertive');
        const marks = document.createElement('p');
        marks.className = 'marks';
        marks.id = 'm-' + field.key;
        input.setAttribute('aria-describedby', `m-${field.key} t-${field.key}` + (field.tip ? ` d-${field.key}` : ''));
        if (field.typed) {
          input.inputMode = 'decimal';
          input.title = field.tip ? field.tip + '\n' + field.takes : field.takes;
        } else {
          input.readOnly = true;
          input.tabIndex = -1;  // no stop of Tab; the arrow keys of its section reach it
        }
        row.append(label, input, marks, tip);
        if (field.tip) {
          const more = document.createElement('span');
          more.id = 'd-' + field.key;
          more.className = 'visually-hidden';
          more.textContent = field.tip;
          row.appendChild(more);
        }
        box.appendChild(row);
        group.push(input);
        fieldState[field.key] = {field, input, label, tip, marks, grouped: '', editable: '', changed: false, refused: null};
        wireField(fieldState[field.key]);
      }
      // Up and Down go through every field of the section, results too.
      group.forEach((input, i) => input.addEventListener('keydown', (event) => {
        if (event.key !== 'ArrowDown' && event.key !== 'ArrowUp') return;
        const next = group[i + (event.key === 'ArrowDown' ? 1 : -1)];
        if (next) { event.preventDefault(); next.focus(); }
      }));
      column.appendChild(box);
    }
  }

  function showTip(state, text) {
    state.tip.textContent = text;
  }

  // Whether the text that an edit would leave is one the field takes; shows why not.
  function takes(state, candidate, inserted, following) {
    const input = state.input;
    if (state.refused) {
      refuse(state, state.refused.tip, true);
      return false;
    }
    // A comma read as the decimal point keeps that meaning: a '.' after it is a second point.
    const commaIsPoint = input.value.includes(',') && !input.value.includes('.');
    if (commaIsPoint && inserted.includes('.') && candidate.includes(',')) {
      const reading = JSON.parse(vx.readEntry(state.field.key, state.field.places === 0 ? '1.' : '1..', false));
      refuse(state, reading.tip, following);
      return false;
    }
    const reading = JSON.parse(vx.readEntry(state.field.key, candidate, false));
    if (reading.problem) {
      refuse(state, reading.tip, following);
      return false;
    }
    return true;
  }

  function refuse(state, tip, following) {
    const text = following && !tip.endsWith(form.texts.followingRefusal) ? tip + '\n' + form.texts.followingRefusal : tip;
    state.refused = {tip, at: state.input.selectionStart};
    state.input.dataset.refusals = String(Number(state.input.dataset.refusals || 0) + 1);
    showTip(state, text);
    state.input.classList.add('refusing');
  }

  function wireField(state) {
    const input = state.input;
    const key = state.field.key;
    if (state.field.typed) {
      input.addEventListener('beforeinput', (event) => {
        const type = event.inputType;
        if (!type.startsWith('insert')) return;
        let data = event.data;
        if (data == null && event.dataTransfer) data = event.dataTransfer.getData('text/plain');
        if (data == null) return;
        const paste = type === 'insertFromPaste' || type === 'insertFromDrop';
        if (type === 'insertFromDrop') { event.preventDefault(); return; }
        if (paste) data = data.trim();
        if (!paste && data.trim() === '' ) {
          event.preventDefault();
          const reading = JSON.parse(vx.readEntry(key, '1 1', false));
          refuse(state, reading.tip, false);
          return;
        }
        const start = input.selectionStart, end = input.selectionEnd;
        const candidate = input.value.slice(0, start) + data + input.value.slice(end);
        if (!takes(state, candidate, data, false)) {
          event.preventDefault();
          return;
        }
        if (paste) {
          // Pasted text goes in trimmed, as the field reads it.
          event.preventDefault();
          input.setRangeText(data, start, end, 'end');
          onEdited(state);
        }
      });
      input.addEventListener('input', () => onEdited(state));
      input.addEventListener('keydown', (event) => {
        if (event.key === 'Enter') {
          event.preventDefault();
          accept(state);
        } else if (event.key.startsWith('Arrow') || event.key === 'Home' || event.key === 'End' ||
                   event.key === 'Backspace' || event.key === 'Delete') {
          clearRefusal(state);
        }
      });
      input.addEventListener('mousedown', () => clearRefusal(state));
      input.addEventListener('focus', () => {
        if (!state.changed && input.value === state.grouped && state.editable !== state.grouped) {
          input.value = state.editable;
        }
        input.select();
        selected(key);
      });
      input.addEventListener('blur', () => {
        clearRefusal(state);
        showTip(state, '');
        if (state.changed) {
          accept(state);
        } else if (input.value === state.editable && state.editable !== state.grouped) {
          input.value = state.grouped;
        }
      });
    } else {
      input.addEventListener('focus', () => selected(key));
      input.addEventListener('mousedown', () => selected(key));
    }
  }

  function clearRefusal(state) {
    if (!state.refused) return;
    state.refused = null;
    state.input.classList.remove('refusing');
  }

  function onEdited(state) {
    state.changed = true;
    clearRefusal(state);
  }

  // Enter, or leaving the field after a change: the window's accepted-value handler.
  function accept(state) {
    const changed = state.changed;
    state.changed = false;
    const result = JSON.parse(design().accept(state.field.key, state.input.value, changed));
    if (result.refused) {
      // The typed value stays in the field, and in the design, as in the window.
      $('app').dataset.values = JSON.stringify(JSON.parse(design().fieldsJson()).values);
      showMessage(result.message, form.texts.errorCaption, () => state.input.focus());
      return;
    }
    showFields();
    if (result.recalculated) afterRecalculation();
  }

  function selected(key) {
    const before = design().fieldsJson();
    design().select(key);
    if (design().fieldsJson() !== before) showFields();
  }

  // The window's update step: what was typed and not yet accepted goes into the design as it is.
  function updateStep() {
    for (const state of Object.values(fieldState)) {
      if (state.field.typed && state.changed) {
        state.changed = false;
        design().store(state.field.key, state.input.value);
      }
    }
  }

  function recalculate() {
    updateStep();
    design().recalculate();
    showFields();
    afterRecalculation();
  }

  function afterRecalculation() {
    const v = JSON.parse(design().fieldsJson()).fields;
    const unit = metric() ? 'mm' : 'in';
    announce(`Recalculated. Total length ${v.TL.text} ${unit}; tuning coil ${v.NT.text} turns, ` +
             `${v.CL.text} ${unit} long; efficiency ${v.AE.text} %.`);
    updateAddress();
    refreshOtherPages();
  }

  // Every field again through its picture, with its marks.
  function showFields() {
    const shown = JSON.parse(design().fieldsJson());
    for (const [key, value] of Object.entries(shown.fields)) {
      const state = fieldState[key];
      if (!state) continue;
      state.grouped = value.text;
      state.editable = value.text.replaceAll(',', '');
      if (state.editable.length > state.field.width) state.editable = value.text;
      state.changed = false;
      state.refused = null;
      showTip(state, '');
      const editing = document.activeElement === state.input && state.field.typed;
      state.input.value = editing ? state.editable : state.grouped;
      state.input.dataset.value = shown.values[key];
      const tips = value.marks.map((mark) => form.texts[mark]);
      state.input.classList.toggle('marked', tips.length > 0);
      state.marks.textContent = tips.join('; ');
      if (state.field.typed) {
        state.input.title = [...tips, state.field.tip, state.field.takes].filter(Boolean).join('\n');
      } else {
        state.input.title = tips.join('\n');
      }
    }
    $('app').dataset.values = JSON.stringify(shown.values);
    $('app').dataset.fileName = shown.fileName;
  }

  // ---------------------------------------------------------------------------------------
  // Unit systems

  function setUnits(next, keepAddress) {
    units = next;
    $('units-' + next).checked = true;
    const v = variant();
    $('heading').textContent = v.heading;
    document.title = v.title + ' - VX';
    $('coil-note').textContent = v.note;
    $('unit-line').textContent = v.unitLine;
    for (const state of Object.values(fieldState)) {
      state.label.textContent = metric() ? state.field.metricLabel : state.field.imperialLabel;
    }
    showFields();
    if (!keepAddress) updateAddress();
    refreshOtherPages();
  }

  // ---------------------------------------------------------------------------------------
  // The address: the design's entries after '#'

  function updateAddress() {
    const address = design().address();
    const hash = address ? '#' + address : '';
    if (location.hash !== hash) history.replaceState(null, '', location.pathname + location.search + hash);
  }

  function loadAddress() {
    const text = decodeURIComponent(location.hash.replace(/^#/, ''));
    if (!text) return false;
    const next = vx.addressIsMetric(text) ? 'metric' : 'imperial';
    const result = JSON.parse(designs[next].fromAddress(text));
    setUnits(next, true);
    $('app').dataset.loadedAddress = text;
    if (result.problems.length) alertText('The link held entries the fields refuse: ' + result.problems.join('; '));
    afterRecalculation();
    return true;
  }

  // ---------------------------------------------------------------------------------------
  // Files

  async function openFile(file) {
    const text = await file.text();
    const probe = new vx.Design(false);
    const unitKey = probe.openFile(text);
    probe.delete();
    // The design opens in the unit system it was saved in.
    const next = unitKey === 1 ? 'metric' : unitKey === 0 ? 'imperial' : units;
    designs[next].openFile(text);
    setUnits(next, true);
    $('unit-line').textContent = variant().loadedUnitLine;
    // Loading is followed by the full recalculation, as the window's queued key does.
    design().recalculate();
    showFields();
    afterRecalculation();
    announce(`Opened ${file.name}. ` + $('status').textContent);
  }

  function factorHeld() {
    if (!design().factorRefused()) return false;
    showMessage(form.texts.factorMessage, form.texts.errorCaption, () => fieldState.FAC.input.focus());
    return true;
  }

  function saveFile() {
    updateStep();
    if (factorHeld()) return;
    const text = design().designFileText();
    download(design().fileName(), text, 'application/octet-stream');
    // As the window's save ends: the design loaded back from the file and recalculated.
    design().openFile(text);
    $('unit-line').textContent = variant().loadedUnitLine;
    design().recalculate();
    showFields();
    afterRecalculation();
  }

  function saveResults() {
    updateStep();
    if (factorHeld()) return;
    download('vx.csv', design().resultsText($('designer').value), 'text/csv');
  }

  // ---------------------------------------------------------------------------------------
  // Tabs

  function wireTabs() {
    const tabs = [...document.querySelectorAll('[role=tab]')];
    const choose = (tab, focus) => {
      for (const t of tabs) {
        const on = t === tab;
        t.setAttribute('aria-selected', String(on));
        t.tabIndex = on ? 0 : -1;
        $(t.getAttribute('aria-controls')).hidden = !on;
      }
      if (focus) tab.focus();
      refreshOtherPages();
    };
    tabs.forEach((tab, i) => {
      tab.addEventListener('click', () => choose(tab, false));
      tab.addEventListener('keydown', (event) => {
        let next = null;
        if (event.key === 'ArrowRight') next = tabs[(i + 1) % tabs.length];
        if (event.key === 'ArrowLeft') next = tabs[(i - 1 + tabs.length) % tabs.length];
        if (event.key === 'Home') next = tabs[0];
        if (event.key === 'End') next = tabs[tabs.length - 1];
        if (next) { event.preventDefault(); choose(next, true); }
      });
    });
  }

  function shownPage() {
    return document.querySelector('[role=tab][aria-selected=true]').id.replace('tab-', '');
  }

  function refreshOtherPages() {
    const page = shownPage();
    if (page === 'check') showCheck();
    if (page === 'sweep') showSweep();
  }

  // ---------------------------------------------------------------------------------------
  // The Check tab

  let measured = null;
  let found = null;

  function buildCheck() {
    const t = form.texts;
    $('coil-heading').textContent = t.coilCheckHeading;
    $('coil-check-note').textContent = t.coilCheckNote;
    $('calibration-heading').textContent = t.calibrationHeading;
    $('measured-turns-label').textContent = t.measuredTurnsLabel;
    $('factor-found-label').textContent = t.factorFoundLabel;
    $('turns-found-label').textContent = t.turnsFoundLabel;
    $('reach-label').textContent = t.reachLabel;
    const body = document.querySelector('#coil-table tbody');
    for (const figure of [...form.coilFigures, {key: 'WARNINGS', label: 'Warnings'}]) {
      const row = document.createElement('tr');
      const head = document.createElement('th');
      head.scope = 'row';
      head.textContent = figure.label;
      row.appendChild(head);
      for (const coil of ['tuning', 'source']) {
        const cell = document.createElement('td');
        cell.id = `${coil.toUpperCase()}_${figure.key}`;
        row.appendChild(cell);
      }
      body.appendChild(row);
    }
    const turns = $('measured-turns');
    turns.addEventListener('input', () => {
      const reading = JSON.parse(vx.readEntry('NT', turns.value, false));
      $('find-factor').disabled = !(reading.problem === '' && reading.value !== null && turns.value.trim() !== '');
      $('measured-turns-tip').textContent = reading.problem ? reading.tip : '';
    });
    turns.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') { event.preventDefault(); findFactor(); }
    });
    $('find-factor').addEventListener('click', findFactor);
    $('apply-factor').addEventListener('click', applyFactor);
  }

  function findFactor() {
    const result = JSON.parse(design().calibrateJson($('measured-turns').value));
    if (!result.found) {
      $('measured-turns-tip').textContent = result.tip;
      return;
    }
    measured = $('measured-turns').value;
    showCalibration(result);
    announce(`${form.texts.factorFoundLabel} ${result.factor}; ${form.texts.turnsFoundLabel} ${result.turns}.`);
  }

  function showCalibration(result) {
    found = result;
    $('factor-found').textContent = result ? result.factor : '';
    $('turns-found').textContent = result ? result.turns : '';
    $('reach').textContent = result ? result.reach : '';
    $('apply-factor').disabled = !result;
  }

  function applyFactor() {
    if (!found) return;
    // Typed into the factor and accepted, so the check and the recalculation run as for the user's own.
    const state = fieldState.FAC;
    state.input.value = found.factor;
    state.changed = true;
    accept(state);
  }

  function showCheck() {
    const box = $('drawing');
    const width = Math.max(240, Math.round(box.clientWidth || 300));
    const height = Math.round(width * 5 / 3);
    const drawing = JSON.parse(design().drawingJson(width, height));
    box.innerHTML = drawing.svg;
    box.setAttribute('aria-label', 'Antenna drawing. ' + drawing.description.join('. ') + '.');
    const list = $('drawing-description');
    list.replaceChildren(...drawing.description.map((line) => {
      const item = document.createElement('li');
      item.textContent = line;
      return item;
    }));
    const check = JSON.parse(design().coilCheckJson());
    for (const coil of ['tuning', 'source']) {
      for (const figure of form.coilFigures) {
        $(`${coil.toUpperCase()}_${figure.key}`).textContent = check[coil].figures[figure.key];
      }
      const warnings = $(`${coil.toUpperCase()}_WARNINGS`);
      warnings.textContent = check[coil].warnings;
      warnings.title = check[coil].meaning;
    }
    // A factor found earlier is found again for the design as it now is.
    if (measured !== null) showCalibration(JSON.parse(design().calibrateJson(measured)));
  }

  // ---------------------------------------------------------------------------------------
  // The band sweep

  const shownColumns = new Set();
  const plotted = new Set(['TL']);

  function buildSweep() {
    const region = $('region');
    for (const r of form.regions) {
      const option = document.createElement('option');
      option.value = String(r.number);
      option.textContent = r.name;
      region.appendChild(option);
    }
    region.addEventListener('change', showSweep);
    const columns = $('sweep-columns');
    const plots = $('sweep-plotted');
    for (const column of form.sweepColumns) {
      if (column.shown) shownColumns.add(column.key);
      columns.appendChild(checkbox('col-' + column.key, column.key, column.meaning, shownColumns));
      if (column.plottable) plots.appendChild(checkbox('plot-' + column.key, column.key, column.meaning, plotted));
    }
    $('sweep-csv').addEventListener('click', () => {
      const keys = form.sweepColumns.map((c) => c.key).filter((k) => shownColumns.has(k));
      download(`band-sweep-region-${region.value}.csv`, design().sweepCsv(Number(region.value), keys.join(',')), 'text/csv');
    });
  }

  function checkbox(id, key, meaning, set) {
    const label = document.createElement('label');
    const box = document.createElement('input');
    box.type = 'checkbox';
    box.id = id;
    box.checked = set.has(key);
    box.addEventListener('change', () => {
      if (box.checked) set.add(key); else set.delete(key);
      showSweep();
    });
    label.title = meaning;
    label.append(box, ' ' + key);
    return label;
  }

  function title(column) {
    return metric() ? column.metricTitle : column.imperialTitle;
  }

  function showSweep() {
    const region = Number($('region').value);
    const sweep = JSON.parse(design().sweepJson(region));
    const columns = form.sweepColumns.filter((c) => shownColumns.has(c.key));
    const table = $('sweep-table');
    $('sweep-caption').textContent = `Band sweep, ${form.regions[region - 1].name}, in ${metric() ? 'millimetres' : 'inches'}`;
    const head = document.createElement('tr');
    for (const text of ['Band', metric() ? 'F (MHz)' : 'F (MHz)', ...columns.map(title)]) {
      const th = document.createElement('th');
      th.scope = 'col';
      th.textContent = text;
      head.appendChild(th);
    }
    table.tHead.replaceChildren(head);
    const body = table.tBodies[0];
    body.replaceChildren(...sweep.rows.map((row) => {
      const tr = document.createElement('tr');
      const band = document.createElement('th');
      band.scope = 'row';
      band.textContent = row.band;
      tr.appendChild(band);
      const f = document.createElement('td');
      f.textContent = row.F;
      tr.appendChild(f);
      for (const column of columns) {
        const td = document.createElement('td');
        td.textContent = row.text[column.key];
        td.dataset.value = row.value[column.key];
        if (row.saturated.includes(column.key)) {
          td.className = 'saturated';
          td.title = form.texts.saturated;
        }
        tr.appendChild(td);
      }
      return tr;
    }));
    drawChart(sweep, form.sweepColumns.filter((c) => plotted.has(c.key)));
  }

  const kColours = ['#000080', '#c00000', '#007000', '#a05a00', '#7000a0', '#007a8a', '#505050'];

  // The plotted values against frequency on a logarithmic axis, each band a shaded strip.
  function drawChart(sweep, series) {
    const W = 900, H = 420, left = 70, right = 20, top = 20, bottom = 70;
    const rows = sweep.rows;
    const caption = $('sweep-chart-caption');
    if (!rows.length || !series.length) {
      $('sweep-chart').innerHTML = '';
      caption.textContent = series.length ? '' : 'Choose a value to plot.';
      return;
    }
    const lo = Number(sweep.bands[0].lower) / 1.25;
    const hi = Number(sweep.bands[sweep.bands.length - 1].upper) * 1.25;
    const x = (f) => left + (Math.log10(f) - Math.log10(lo)) / (Math.log10(hi) - Math.log10(lo)) * (W - left - right);
    let min = Infinity, max = -Infinity;
    for (const s of series) for (const r of rows) {
      const v = Number(r.value[s.key]);
      min = Math.min(min, v);
      max = Math.max(max, v);
    }
    if (min === max) { min -= 1; max += 1; }
    if (min > 0 && min < max / 3) min = 0;
    const pad = (max - min) * 0.05;
    min -= pad; max += pad;
    const y = (v) => top + (max - v) / (max - min) * (H - top - bottom);
    const parts = [`<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${W} ${H}" role="img" aria-labelledby="sweep-chart-caption">`];
    for (const band of sweep.bands) {
      const x1 = x(Number(band.lower)), x2 = Math.max(x(Number(band.upper)), x1 + 3);
      parts.push(`<rect x="${x1.toFixed(1)}" y="${top}" width="${(x2 - x1).toFixed(1)}" height="${H - top - bottom}" fill="#00008022"/>`);
      parts.push(`<text x="${((x1 + x2) / 2).toFixed(1)}" y="${H - bottom + 14}" font-size="10" text-anchor="middle" transform="rotate(-45 ${((x1 + x2) / 2).toFixed(1)} ${H - bottom + 14})">${band.name}</text>`);
    }
    for (let i = 0; i <= 5; ++i) {
      const v = min + (max - min) * i / 5;
      parts.push(`<line x1="${left}" x2="${W - right}" y1="${y(v).toFixed(1)}" y2="${y(v).toFixed(1)}" stroke="#ddd"/>`);
      parts.push(`<text x="${left - 6}" y="${(y(v) + 4).toFixed(1)}" font-size="11" text-anchor="end">${Number(v.toPrecision(4))}</text>`);
    }
    for (const f of [2, 5, 10, 20, 50, 100, 200, 500]) {
      if (f < lo || f > hi) continue;
      parts.push(`<line x1="${x(f).toFixed(1)}" x2="${x(f).toFixed(1)}" y1="${top}" y2="${H - bottom}" stroke="#eee"/>`);
      parts.push(`<text x="${x(f).toFixed(1)}" y="${H - 8}" font-size="11" text-anchor="middle">${f} MHz</text>`);
    }
    parts.push(`<rect x="${left}" y="${top}" width="${W - left - right}" height="${H - top - bottom}" fill="none" stroke="#888"/>`);
    series.forEach((s, i) => {
      const colour = kColours[i % kColours.length];
      const points = rows.map((r) => `${x(Number(r.frequency)).toFixed(1)},${y(Number(r.value[s.key])).toFixed(1)}`).join(' ');
      parts.push(`<polyline points="${points}" fill="none" stroke="${colour}" stroke-width="2"/>`);
      for (const r of rows) parts.push(`<circle cx="${x(Number(r.frequency)).toFixed(1)}" cy="${y(Number(r.value[s.key])).toFixed(1)}" r="3" fill="${colour}"/>`);
      parts.push(`<text x="${left + 8 + i * 130}" y="${top + 14}" font-size="12" fill="${colour}">${title(s)}</text>`);
    });
    parts.push('</svg>');
    $('sweep-chart').innerHTML = parts.join('');
    caption.textContent = `${series.map(title).join(', ')} against frequency on the bands of ` +
      `${form.regions[Number($('region').value) - 1].name}: ` +
      rows.map((r) => `${r.band} ${series.map((s) => r.text[s.key]).join(' / ')}`).join('; ') + '.';
  }

  // ---------------------------------------------------------------------------------------
  // Start

  function buildTexts() {
    const t = form.texts;
    $('edit-note').textContent = t.editNote;
    $('help-heading').textContent = t.helpHeading;
    $('help-text').textContent = t.helpText;
    $('help-drawing-note').textContent = t.helpDrawingNote;
    $('help-length-note').textContent = t.helpLengthNote;
    $('save-file').title = t.saveTip;
  }

  async function start() {
    vx = await createVx();
    form = JSON.parse(vx.formJson());
    designs.imperial = new vx.Design(false);
    designs.metric = new vx.Design(true);
    buildTexts();
    buildSpecifications();
    buildCheck();
    buildSweep();
    wireTabs();
    for (const radio of document.querySelectorAll('input[name=units]')) {
      radio.addEventListener('change', () => { if (radio.checked) setUnits(radio.value, false); });
    }
    $('open-file').addEventListener('change', (event) => {
      const file = event.target.files[0];
      event.target.value = '';
      if (file) openFile(file);
    });
    $('save-file').addEventListener('click', saveFile);
    $('save-results').addEventListener('click', saveResults);
    $('copy-link').addEventListener('click', async () => {
      updateAddress();
      try {
        await navigator.clipboard.writeText(location.href);
        announce('The link to this design is copied.');
      } catch {
        announce('The link to this design is in the address bar.');
      }
    });
    document.addEventListener('keydown', (event) => {
      if (event.key === 'F3') {
        event.preventDefault();
        recalculate();
      }
    });
    window.addEventListener('hashchange', () => {
      const text = decodeURIComponent(location.hash.replace(/^#/, ''));
      if (text !== design().address()) loadAddress();
    });
    setUnits('imperial', true);
    if (!loadAddress()) showFields();
    $('loading').remove();
    $('app').hidden = false;
    document.body.dataset.ready = 'true';
    if ('serviceWorker' in navigator && location.protocol.startsWith('http')) {
      navigator.serviceWorker.register('sw.js').catch(() => {});
    }
  }

  window.addEventListener('DOMContentLoaded', () => {
    start().catch((error) => {
      $('loading').textContent = 'The calculator could not start: ' + error;
    });
  });
})();
