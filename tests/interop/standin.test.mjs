// Screen reading through the real Windows server under Wine, with the test
// stand-ins of UI Automation and the Windows OCR engine serving a scene for
// the real Notepad: the reading merges the engine's lines with the element
// names, click_text lands on the element it names, a click on a delete button
// or on its label asks the user first, a password box's value is never asked
// for, and the picture reaches the engine doubled (Wine runs at 96 DPI).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { openDesktopSession } from './desktop_session.mjs';
import { ownDataFolder } from './server_command.mjs';

const { home, serverHome, serverPath } = ownDataFolder('hdb-interop-standin-');
const scenePath = path.join(home, 'standin-scene.json');
const recordPath = path.join(home, 'standin.record');
let client;
let session;

async function call(action, args) {
  const result = await client.callTool({ name: 'halvenor_computer', arguments: { action, args } });
  const text = result.content.filter((c) => c.type === 'text').map((c) => c.text).join('\n')
    .replace(/^✅ Đã kết nối[^\n]*\n/, '');
  return { error: Boolean(result.isError), text };
}

async function ok(action, args) {
  const r = await call(action, args);
  assert.equal(r.error, false, `${action}: ${r.text}`);
  return r;
}

function records(name) {
  if (!fs.existsSync(recordPath)) return [];
  return fs.readFileSync(recordPath, 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l))
    .filter((r) => r.call === name);
}

// Notepad's elements and the engine's lines, at places inside a window of
// `width` x `height` pixels.
function scene(width, height) {
  const row = Math.round(height / 2);
  return {
    record: serverPath('standin.record'),
    uia: {
      windows: [{
        title: 'Untitled - Notepad',
        elements: [
          { name: 'Lưu tệp', type: 50000, rect: [20, row - 10, 120, 30] },
          { name: 'Mật khẩu', type: 50004, rect: [200, row - 10, 200, 30], value: 'bí mật', password: true },
          { name: 'Trợ giúp', type: 50000, rect: [width - 150, 40, 100, 30] },
          { name: 'Xóa', type: 50000, rect: [width - 150, row + 60, 100, 30] },
          // A text label "Xóa" inside an unnamed button.
          { name: '', type: 50000, rect: [30, row + 55, 100, 30] },
          { name: 'Xóa', type: 50020, rect: [40, row + 60, 80, 20], parent: 5 },
        ],
      }],
    },
    ocr: {
      languages: ['en-US', 'vi-VN'],
      base_width: width,
      lines: [
        { words: [{ text: 'Lưu', rect: [30, row - 5, 40, 20] }, { text: 'tệp', rect: [76, row - 5, 40, 20] }] },
      ],
    },
  };
}

before(async () => {
  // Away mode: a risky action asks for an approval code in the chat.
  fs.writeFileSync(path.join(home, 'settings.json'), JSON.stringify({ max_width: 1920, away_mode: true }));
  // The stand-ins read the scene when the server first activates them; the
  // file is written once the window's size is known.
  process.env.HDB_STANDIN_SCENE = serverPath('standin-scene.json');
  session = await openDesktopSession({
    home, serverHome, journalPath: path.join(home, 'effects.jsonl'), scene: {},
    clientName: 'hdb-interop-standin',
  });
  client = session.client;
});

after(async () => {
  await session?.close();
  delete process.env.HDB_STANDIN_SCENE;
  fs.rmSync(home, { recursive: true, force: true });
});

test('screen reading through the stand-ins', async (t) => {
  const shot = await ok('screenshot', {});
  const [, width, height] = shot.text.match(/: (\d+)x(\d+) pixel\./).map(Number);
  fs.writeFileSync(scenePath, JSON.stringify(scene(width, height)));
  const row = Math.round(height / 2);

  await t.test('the reading merges the engine lines with the element names', async () => {
    const read = await ok('read_screen_text', {});
    const [header, ...lines] = read.text.split('\n');
    assert.ok(header.startsWith(`Chữ trên cửa sổ 'Untitled - Notepad', vùng ${width}x${height}.`), header);
    // The engine's line where it stands, and the names that only UI
    // Automation knows, each once.
    assert.deepEqual(lines.sort(), [
      `"Lưu tệp" (73, ${row + 5})`, `"Mật khẩu" (300, ${row + 5})`, `"Trợ giúp" (${width - 100}, 55)`,
      `"Xóa" (${width - 100}, ${row + 75})`, `"Xóa" (80, ${row + 70})`,
    ].sort());
    const engine = records('RecognizeAsync');
    assert.equal(engine.length, 1);
    assert.equal(engine[0].language, 'vi-VN');
    assert.deepEqual([engine[0].width, engine[0].height], [2 * width, 2 * height]);
  });

  await t.test('click_text lands on the text it names', async () => {
    const clicked = await ok('click_text', { text: 'luu tep' });
    assert.equal(clicked.text, `Đã click vào "Lưu tệp" tại (73, ${row + 5}).`);
    const after = await ok('read_screen_text', {});
    assert.match(after.text.split('\n')[0], new RegExp(`Con trỏ chuột đang ở \\(73, ${row + 5}\\)\\.$`));
  });

  await t.test('a click on a delete button or on its label asks the user first', async () => {
    for (const [x, y] of [[width - 100, row + 75], [80, row + 70]]) {
      const asked = await call('click', { x, y });
      assert.equal(asked.error, true, asked.text);
      assert.ok(asked.text.startsWith(`CẦN NGƯỜI DÙNG CHO PHÉP: XOÁ: Click left x1 tại (${x}, ${y}) vào "Xóa".`), asked.text);
    }
  });

  await t.test('the password box value is never asked for', async () => {
    const reads = [...records('GetCachedPropertyValue'), ...records('GetCurrentPropertyValue')];
    assert.ok(reads.length > 0);
    assert.ok(!reads.some((r) => r.element === 'Mật khẩu' && r.property === 30045), 'Value of the password box read');
    assert.equal(records('unexpected').length, 0, JSON.stringify(records('unexpected')));
  });
});
