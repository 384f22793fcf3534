'use strict';
// The editor's page: the list of forms, one form's windows, the editor of
// one text. Every text is put into the page as text (textContent); only the
// windows come as HTML, drawn and escaped by the program.
(() => {
  const token = document.querySelector('meta[name=vsk-token]').content;
  const $ = (id) => document.getElementById(id);
  const state = {forms: [], form: null, index: -1, key: null, accepted: null, unsaved: 0, measuring: null, seq: 0, typedAt: 0, fontsAsked: 0, dirty: false};
  const upper = (s) => s.toUpperCase();

  function el(tag, text, cls) {
    const e = document.createElement(tag);
    if (text !== undefined && text !== null) e.textContent = text;
    if (cls) e.className = cls;
    return e;
  }

  async function get(path) {
    const r = await fetch(path, {credentials: 'same-origin'});
    if (!r.ok) throw new Error(path + ': ' + r.status + ' ' + (await r.text()));
    return r.json();
  }

  // A change: the token in its header, the fields as a form's body.
  async function post(path, fields, signal) {
    const body = new URLSearchParams(fields);
    const r = await fetch(path, {method: 'POST', credentials: 'same-origin', signal,
      headers: {'X-Vsk-Token': token, 'Content-Type': 'application/x-www-form-urlencoded'}, body});
    let json = {};
    try { json = await r.json(); } catch (e) { json = {message: r.status + ' ' + r.statusText}; }
    json.httpStatus = r.status;
    return json;
  }

  function setStatus(text) { $('status').textContent = text; }
  function showUnsaved() {
    $('save').textContent = state.unsaved ? 'Save (' + state.unsaved + ' unsaved)' : 'Save';
    document.title = (state.unsaved ? '* ' : '') + 'vsktrans edit';
  }

  // The list of forms, worst first as the program sorts it.
  function renderForms() {
    const filter = $('filter').value.trim().toLowerCase();
    const ul = $('forms');
    ul.replaceChildren();
    let todo = 0, overflow = 0, crowded = 0, shown = 0;
    for (const f of state.forms) {
      todo += f.todo; overflow += f.overflow; crowded += f.crowded;
      if (filter && !f.path.toLowerCase().includes(filter) && !f.section.toLowerCase().includes(filter)) continue;
      ++shown;
      const li = el('li', f.path);
      li.dataset.vskForm = f.index;
      if (f.index === state.index) li.classList.add('open');
      const parts = ['[' + f.section + ']', f.todo + ' to do'];
      if (f.overflow) parts.push(f.overflow + ' too wide');
      if (f.crowded) parts.push(f.crowded + ' crowded');
      if (f.findings) parts.push(f.findings + ' findings');
      if (f.stop) parts.push('the run stops here: ' + f.stop);
      li.append(el('small', parts.join(' · ')));
      li.addEventListener('click', () => openForm(f.index));
      ul.append(li);
    }
    $('counts').textContent = state.forms.length + ' forms' + (filter ? ' (' + shown + ' shown)' : '') + ': ' + todo +
      ' texts to do, ' + overflow + ' too wide, ' + crowded + ' crowded';
  }

  async function loadForms() {
    const data = await get('/api/forms');
    state.forms = data.forms;
    state.unsaved = data.unsaved;
    $('file').textContent = data.languageFile + ' (' + data.reading + ')';
    if (data.fromTemplate) setStatus('A new language file, made from the template of the forms: it is written when you save.');
    showUnsaved();
    renderForms();
  }

  function textOf(key) {
    if (!state.form) return null;
    return state.form.texts.find((t) => upper(t.key) === upper(key)) || null;
  }

  function fontsChanged() { $('fonts').href = '/fonts.css?n=' + (++state.fontsAsked); }

  function markCurrent() {
    for (const e of document.querySelectorAll('#translated .vsk-current')) e.classList.remove('vsk-current');
    for (const r of document.querySelectorAll('#texts tr.current')) r.classList.remove('current');
    if (!state.key) return;
    for (const e of document.querySelectorAll('#translated [data-vsk-key]'))
      if (upper(e.dataset.vskKey) === upper(state.key)) e.classList.add('vsk-current');
    for (const r of document.querySelectorAll('#texts tr'))
      if (r.dataset.key && upper(r.dataset.key) === upper(state.key)) r.classList.add('current');
  }

  function statusWord(t) {
    return t.edited ? 'edited, not saved' : {stillToTranslate: 'still to translate', kept: 'the form\'s text, kept', toReview: 'to review: made for another text (the run keeps the form\'s text until then)', translated: 'translated'}[t.status];
  }

  function renderTexts() {
    const table = $('texts');
    table.replaceChildren();
    const head = el('tr');
    for (const h of ['key', 'form\'s text', 'translation', 'state']) head.append(el('th', h));
    table.append(head);
    const drawn = new Set([...document.querySelectorAll('#translated [data-vsk-key]')].map((e) => upper(e.dataset.vskKey)));
    for (const t of state.form.texts) {
      const tr = el('tr');
      tr.dataset.key = t.key;
      tr.dataset.vskSection = state.form.section;
      tr.dataset.vskKey = t.key;
      tr.append(el('td', t.key), el('td', t.form === null ? '(no plain text)' : t.form, 'text'), el('td', t.value, 'text' + (t.edited ? ' edited' : '')));
      const st = el('td', statusWord(t) + (drawn.has(upper(t.key)) ? '' : ' · not in the picture'), 'st-' + t.status);
      tr.append(st);
      tr.addEventListener('click', () => openText(t.key));
      table.append(tr);
    }
    const menu = $('menu');
    menu.replaceChildren();
    for (const m of state.form.menu || []) { const li = el('li', m.text); li.style.marginLeft = (m.depth * 20) + 'px'; menu.append(li); }
    const f = $('findings');
    f.replaceChildren();
    for (const x of state.form.findings) { const tr = el('tr'); tr.append(el('td', x.kind), el('td', x.key), el('td', x.reason)); f.append(tr); }
  }

  async function openForm(index, then) {
    if (state.key) await closeEditor(true);
    const data = await get('/api/form?form=' + index);
    state.form = data;
    state.index = index;
    $('title').textContent = data.path + ' [' + data.section + ']';
    $('form-note').textContent = data.error || (data.stop ? 'The run would stop on this form: ' + data.stop : '');
    $('original').innerHTML = data.original || '';
    $('translated').innerHTML = data.translated || '';
    fontsChanged();
    renderTexts();
    renderForms();
    if (then) then();
  }

  function setVerdict(m) {
    const v = $('verdict');
    v.dataset.verdict = m.verdict;
    v.textContent = m.verdict === 'refused' ? '' : m.verdict + (m.reason ? ': ' + m.reason : '');
    $('refusal').textContent = m.verdict === 'refused' ? 'Not possible: ' + m.reason : '';
  }

  // Each keystroke asks the program; an answer to an older keystroke is
  // dropped, and its request cancelled.
  async function measure() {
    if (!state.key) return;
    if (state.measuring) state.measuring.abort();
    const controller = new AbortController();
    state.measuring = controller;
    const mine = ++state.seq;
    let m;
    try {
      m = await post('/api/measure', {form: state.index, key: state.key, value: $('field').value}, controller.signal);
    } catch (e) {
      if (e.name === 'AbortError') return;
      throw e;
    }
    if (controller.signal.aborted || mine !== state.seq) return;
    state.measuring = null;
    if (m.control) {
      // The one control drawn anew; the whole window where it is not found once.
      const found = [...document.querySelectorAll('#translated .c')].filter((e) => e.dataset.name === m.name);
      if (found.length === 1) found[0].outerHTML = m.control;
      else { await openForm(state.index); return; }
      markCurrent();
    } else if (m.window) {
      $('translated').innerHTML = m.window;
      markCurrent();
    }
    setVerdict(m);
    // For the benchmark: from the keystroke to the frame that shows it.
    const typedAt = state.typedAt;
    requestAnimationFrame(() => {
      $('editor').dataset.shownAfter = (performance.now() - typedAt).toFixed(1);
      $('editor').dataset.measured = String(mine);
    });
  }

  function openText(key) {
    const t = textOf(key);
    if (!t) return;
    state.key = t.key;
    state.accepted = t.value;
    state.dirty = false;
    $('editor').hidden = false;
    $('ekey').textContent = '[' + state.form.section + '] ' + t.key + (t.line ? ' (line ' + t.line + ')' : ' (no entry yet)');
    $('estatus').textContent = statusWord(t);
    $('estatus').className = 'status st-' + t.status;
    $('esource').textContent = t.form === null ? '(no plain text)' : t.form;
    $('erecorded-row').hidden = t.source === null;
    $('erecorded').textContent = t.source === null ? '' : t.source;
    $('efile-row').hidden = t.fileValue === null;
    $('efile').textContent = t.fileValue === null ? '' : t.fileValue;
    const actions = $('actions');
    actions.replaceChildren();
    for (const s of t.suggestions) {
      const b = el('button', 'Take the suggestion: ' + s);
      b.dataset.vskRole = 'suggestion';
      b.addEventListener('click', () => { $('field').value = s; accept(); });
      actions.append(b);
    }
    if (t.status === 'toReview' && !t.edited) {
      const b = el('button', 'Keep this translation for the new text');
      b.dataset.vskRole = 'keep-carried';
      b.addEventListener('click', () => { $('field').value = t.value; accept(); });
      actions.append(b);
    }
    if (t.form !== null) {
      const b = el('button', 'Copy the form\'s text');
      b.addEventListener('click', () => { $('field').value = t.form; state.dirty = true; measure(); $('field').focus(); });
      actions.append(b);
    }
    const notes = $('notes');
    notes.replaceChildren();
    for (const n of t.notes) notes.append(el('li', n));
    const fl = $('efindings');
    fl.replaceChildren();
    for (const f of t.findings) fl.append(el('li', f.kind + ': ' + f.reason));
    const field = $('field');
    field.value = t.value;
    field.focus();
    field.select();
    markCurrent();
    measure();
  }

  async function accept(andThen) {
    if (!state.key) return true;
    const value = $('field').value;
    const r = await post('/api/accept', {form: state.index, key: state.key, value});
    if (r.httpStatus !== 200) { $('refusal').textContent = 'Not possible: ' + (r.refused || r.message); return false; }
    const t = textOf(state.key);
    t.value = value;
    t.edited = true;
    state.accepted = value;
    state.dirty = false;
    state.unsaved = r.unsaved;
    showUnsaved();
    renderTexts();
    if (andThen) andThen(); else await closeEditor(false);
    return true;
  }

  // Esc: the text as it was before this edit, in the picture too.
  async function closeEditor(cancel) {
    if (!state.key) return;
    if (cancel) $('field').value = state.accepted;
    const wasDirty = state.dirty;
    state.dirty = false;
    if (cancel && wasDirty) await measure();
    state.key = null;
    $('editor').hidden = true;
    markCurrent();
  }

  function neighbour(step) {
    const texts = state.form.texts;
    const at = texts.findIndex((t) => upper(t.key) === upper(state.key));
    return texts[(at + step + texts.length) % texts.length].key;
  }

  async function moveBy(step) {
    const next = neighbour(step);
    if (state.dirty) { if (!(await accept(() => {}))) return; }
    openText(next);
  }

  // F8: the next text still to translate, or translated for a text that
  // changed since; in the next forms when this one has none left.
  async function nextToDo() {
    const todo = (t) => !t.edited && t.form !== null && (t.status === 'stillToTranslate' || t.status === 'toReview');
    if (state.form) {
      const texts = state.form.texts;
      const at = state.key ? texts.findIndex((t) => upper(t.key) === upper(state.key)) : -1;
      for (let k = at + 1; k < texts.length; ++k) if (todo(texts[k])) { if (state.dirty) await accept(() => {}); return openText(texts[k].key); }
    }
    const order = state.forms.map((f) => f.index);
    const from = order.indexOf(state.index);
    for (let k = 1; k <= order.length; ++k) {
      const f = state.forms[(from + k) % order.length];
      if (f.todo > 0 && f.index !== state.index) {
        if (state.dirty) await accept(() => {});
        return openForm(f.index, () => { const t = state.form.texts.find(todo); if (t) openText(t.key); });
      }
    }
    setStatus('Nothing left to do.');
  }

  async function save() {
    if (state.key && state.dirty) { if (!(await accept(() => {}))) return; }
    const r = await post('/api/save', {});
    if (r.saved) {
      state.unsaved = 0;
      showUnsaved();
      $('conflict').hidden = true;
      const key = state.key;
      await loadForms();
      if (state.index >= 0) await openForm(state.index, () => { if (key) openText(key); });
      setStatus(r.message);
    } else if (r.changedOnDisk) {
      $('conflict-text').textContent = r.message;
      $('conflict').hidden = false;
    } else {
      setStatus('Not saved: ' + r.message);
    }
  }

  async function reload() {
    const r = await post('/api/reload', {});
    $('conflict').hidden = true;
    if (!r.reloaded) { setStatus('Not reloaded: ' + r.message); return; }
    state.key = null;
    $('editor').hidden = true;
    await loadForms();
    if (state.index >= 0 && state.index < state.forms.length) await openForm(state.index);
    setStatus('Reloaded from disk; the edits that were not saved are dropped.');
  }

  $('translated').addEventListener('click', (ev) => {
    const e = ev.target.closest('[data-vsk-key]');
    if (!e) return;
    if (state.key && state.dirty) accept(() => openText(e.dataset.vskKey)); else openText(e.dataset.vskKey);
  });
  $('field').addEventListener('input', () => { state.typedAt = performance.now(); state.dirty = true; measure(); });
  $('field').addEventListener('keydown', (ev) => {
    if (ev.key === 'Enter' && ev.ctrlKey) { ev.preventDefault(); accept(); }
    else if (ev.key === 'Escape') { ev.preventDefault(); closeEditor(true); }
    else if (ev.key === 'Tab') { ev.preventDefault(); moveBy(ev.shiftKey ? -1 : 1); }
  });
  document.addEventListener('keydown', (ev) => {
    if ((ev.ctrlKey || ev.metaKey) && (ev.key === 's' || ev.key === 'S')) { ev.preventDefault(); save(); }
    else if (ev.key === 'F8') { ev.preventDefault(); nextToDo(); }
  });
  $('save').addEventListener('click', save);
  $('reload').addEventListener('click', reload);
  $('keep').addEventListener('click', () => { $('conflict').hidden = true; });
  $('filter').addEventListener('input', renderForms);
  // Nothing unsaved is lost silently.
  window.addEventListener('beforeunload', (ev) => {
    if (state.unsaved > 0 || state.dirty) { ev.preventDefault(); ev.returnValue = ''; }
  });
  loadForms().catch((e) => setStatus(String(e)));
})();
