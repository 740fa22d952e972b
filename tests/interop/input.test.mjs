// The pointer and keyboard actions of the real HalvenorDeskbridge-Server,
// driven by the official MCP TypeScript SDK client. Natively the server works
// on a simulated desktop whose journal of effects the test reads; under Wine
// it types into a real Notepad and copies its text back.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { openDesktopSession } from './desktop_session.mjs';
import { ownDataFolder, underWine } from './server_command.mjs';

const { home, serverHome } = ownDataFolder('hdb-interop-input-');
const journalPath = path.join(home, 'effects.jsonl');
const USER_CLIPBOARD = 'Bản nháp của người dùng';
let client;
let session;

const SCENE = {
  monitors: [{ bounds: [0, 0, 1920, 1080], primary: true }],
  windows: [{
    handle: 100, title: 'Untitled - Notepad', class: 'Notepad', pid: 40,
    image: 'C:\\Windows\\notepad.exe', rect: [100, 100, 900, 700], fill: '#FFFFFF',
  }],
  foreground: 100, cursor: [1000, 900], clipboard: USER_CLIPBOARD,
};

async function call(action, args) {
  const result = await client.callTool({ name: 'halvenor_computer', arguments: { action, args } });
  return { error: Boolean(result.isError), text: result.content.filter((c) => c.type === 'text').map((c) => c.text).join('\n') };
}

// The text of a call that must succeed, without the connection line.
async function ok(action, args) {
  const { error, text } = await call(action, args);
  assert.equal(error, false, `${action}: ${text}`);
  return text.replace(/^✅ Đã kết nối[^\n]*\n/, '');
}

function journal(effect) {
  return fs.readFileSync(journalPath, 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l))
    .filter((e) => e.effect === effect);
}

before(async () => {
  session = await openDesktopSession({ home, serverHome, journalPath, scene: SCENE, clientName: 'hdb-interop-input' });
  client = session.client;
});

after(async () => {
  await session?.close();
  fs.rmSync(home, { recursive: true, force: true });
});

test('pointer and keys through the real server', async (t) => {
  await t.test('click refuses before any picture and outside the picture', async () => {
    const before = await call('click', { x: 10, y: 10 });
    assert.equal(before.error, true);
    assert.match(before.text, /Hãy gọi read_screen_text hoặc screenshot trước để biết toạ độ trên màn hình\.$/);
    await ok('screenshot', { region: 'window' });
    const outside = await call('click', { x: 99999, y: 5 });
    assert.equal(outside.error, true);
    assert.match(outside.text, /^Toạ độ \(99999, 5\) nằm ngoài ảnh chụp/);
  });

  await t.test('blocked chords and the Run key', async () => {
    const blocked = await call('press_keys', { keys: 'Ctrl + Alt + Del' });
    assert.deepEqual(blocked, { error: true, text: 'Tổ hợp phím ctrl+alt+delete bị chặn vì lý do an toàn.' });
    const run = await call('press_keys', { keys: ['winleft', 'r'] });
    assert.equal(run.error, true);
    assert.match(run.text, /^Phím winleft\+r \(mở Run \/ menu hệ thống\): Claude chỉ được dùng khi người dùng bật "Toàn quyền"/);
  });

  if (!underWine) {
    await t.test('simulated desktop: Unicode keys, the paste, backspace, the clipboard put back', async () => {
      assert.equal(await ok('click', { x: 100, y: 100 }), 'Đã click left x1 tại (100, 100).');
      assert.equal(await ok('type_text', { text: 'Xin chào Việt Nam' }), 'Đã gõ 17 ký tự.');
      const units = journal('unicode').filter((e) => e.down).map((e) => e.unit);
      assert.equal(String.fromCharCode(...units), 'Xin chào Việt Nam');
      const long = ' — Tiếng Việt có dấu đầy đủ';
      assert.equal(await ok('type_text', { text: long }), `Đã gõ ${[...long].length} ký tự.`);
      assert.deepEqual(journal('clipboard_write').map((e) => e.text), [long]);
      assert.equal(journal('clipboard_restore').length, 1);
      assert.equal(await ok('press_keys', { keys: ['backspace'], repeat: 3 }), 'Đã bấm backspace 3 lần.');
      assert.equal(journal('key').filter((e) => e.vk === 8).length, 6);
      assert.equal(await ok('copy_text', { select_all: true }),
        'Không sao chép được chữ nào (có thể chưa chọn gì, hoặc ứng dụng không cho sao chép).');
      assert.equal(journal('clipboard_restore').length, 2);
    });
    return;
  }

  await t.test('Notepad under Wine: type both ways, backspace, copy back, clipboard kept', async () => {
    const shot = await ok('click', { x: 200, y: 150 });
    assert.match(shot, /^Đã click left x1 tại \(200, 150\)\.$/);
    // The user's clipboard: a text copied from Notepad itself.
    await ok('type_text', { text: USER_CLIPBOARD });
    await ok('press_keys', { keys: 'ctrl+a' });
    await ok('press_keys', { keys: 'ctrl+c' });
    await ok('press_keys', { keys: ['backspace'] });
    // Unicode events for a short text, the paste for a long one into Notepad.
    assert.equal(await ok('type_text', { text: 'Xin chào Việt Nam' }), 'Đã gõ 17 ký tự.');
    const long = ' — Tiếng Việt có dấu đầy đủ!!!';
    await ok('type_text', { text: long });
    assert.equal(await ok('press_keys', { keys: ['backspace'], repeat: 3 }), 'Đã bấm backspace 3 lần.');
    assert.equal(await ok('copy_text', { select_all: true }), 'Xin chào Việt Nam' + long.slice(0, -3));
    // What the user had copied is still on the clipboard: paste it over all.
    await ok('press_keys', { keys: 'ctrl+v' });
    assert.equal(await ok('copy_text', { select_all: true }), USER_CLIPBOARD);
  });
});
