// The window and application actions of the real HalvenorDeskbridge-Server,
// driven by the official MCP TypeScript SDK client: the window list (one
// line per title), switching to a window by part of its title, the batch
// steps, and opening an application that is already open, one started by
// its command (natively from the simulated desktop's launcher), and the
// refusals of an empty name and of an interpreter without full access.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { openDesktopSession } from './desktop_session.mjs';
import { ownDataFolder, underWine } from './server_command.mjs';

const { home, serverHome } = ownDataFolder('hdb-interop-desk-');
const journalPath = path.join(home, 'effects.jsonl');
const NOTEPAD = 'Untitled - Notepad';
let client;
let session;

// Natively: two Notepads with one title, a cloaked window, and Paint known
// to the command search and the launcher.
const SCENE = {
  monitors: [{ bounds: [0, 0, 1920, 1080], primary: true }],
  windows: [
    { handle: 100, title: NOTEPAD, class: 'Notepad', pid: 40, image: 'C:\\Windows\\notepad.exe', rect: [100, 100, 900, 700] },
    { handle: 101, title: 'Other desktop', pid: 41, image: 'C:\\Apps\\other.exe', cloaked: true, rect: [0, 0, 800, 600] },
    { handle: 102, title: NOTEPAD, class: 'Notepad', pid: 42, image: 'C:\\Windows\\notepad.exe', rect: [200, 200, 900, 700] },
  ],
  foreground: 100,
  cursor: [1000, 900],
  commands: { mspaint: 'C:\\Windows\\System32\\mspaint.exe' },
  launches: [{
    target: 'C:\\Windows\\System32\\mspaint.exe', via: 'cmd', after: 0.5,
    windows: [{ handle: 300, title: 'Untitled - Paint', pid: 90, image: 'C:\\Windows\\System32\\mspaint.exe', rect: [0, 0, 800, 600] }],
  }],
};

async function call(action, args) {
  const result = await client.callTool({ name: 'halvenor_computer', arguments: { action, args } });
  const text = result.content.filter((c) => c.type === 'text').map((c) => c.text).join('\n');
  return { error: Boolean(result.isError), text: text.replace(/^✅ Đã kết nối[^\n]*\n/, '') };
}

before(async () => {
  fs.writeFileSync(path.join(home, 'settings.json'),
    JSON.stringify({ confirm_mode: 'none', side_by_side: false }));
  session = await openDesktopSession({ home, serverHome, journalPath, scene: SCENE, clientName: 'hdb-interop-desk' });
  client = session.client;
});

after(async () => {
  await session?.close();
  fs.rmSync(home, { recursive: true, force: true });
});

test('the window list shows each title once', async () => {
  const listed = await call('list_windows');
  assert.equal(listed.error, false, listed.text);
  const lines = listed.text.split('\n');
  assert.equal(lines.filter((l) => l === NOTEPAD).length, 1, listed.text);
  assert.ok(!lines.includes('Other desktop'), listed.text);
  assert.deepEqual(await call('windows', {}), listed);
});

test('switching to a window by part of its title, also as batch steps', async () => {
  assert.deepEqual(await call('windows', { focus: 'NOTEPAD' }), { error: false, text: `Đã chuyển sang: ${NOTEPAD}` });
  assert.deepEqual(await call('windows', { focus: 'zalo' }), {
    error: true,
    text: "Không tìm thấy cửa sổ có tên chứa 'zalo'. Gọi action list_windows để xem danh sách.",
  });
  const batch = await call('run_actions', {
    steps: [{ action: 'focus_window', name: 'notepad' }, { action: 'windows', focus: 'untitled' }],
  });
  assert.equal(batch.error, false, batch.text);
  assert.ok(batch.text.includes(`windows: Đã chuyển sang: ${NOTEPAD}`), batch.text);
  const log = fs.readFileSync(path.join(home, 'actions.log'), 'utf8');
  assert.ok(log.includes('"description": "Chuyển sang cửa sổ \'NOTEPAD\'"'), log);
});

test('an open application is brought to the front', async () => {
  assert.deepEqual(await call('open_app', { name: ' "notepad" ' }), {
    error: false, text: `'notepad' đang mở sẵn, đã chuyển sang cửa sổ: ${NOTEPAD}`,
  });
});

test('a command starts through the command interpreter', { skip: underWine && 'Wine has no Paint; ut_desk_desktop starts a real Notepad' }, async () => {
  assert.deepEqual(await call('open_app', { name: 'mspaint' }), {
    error: false, text: "Đã mở 'mspaint' bằng lệnh của Windows. Cửa sổ: Untitled - Paint",
  });
  const launches = fs.readFileSync(journalPath, 'utf8').split('\n').filter(Boolean)
    .map((l) => JSON.parse(l)).filter((e) => e.effect === 'launch');
  assert.deepEqual(launches.map((e) => [e.way, e.target]), [['cmd', 'C:\\Windows\\System32\\mspaint.exe']]);
});

test('an empty name and an interpreter without full access are refused', async () => {
  assert.deepEqual(await call('open_app', { name: '  ""  ' }), { error: true, text: 'Hãy cho biết tên phần mềm cần mở.' });
  const refused = await call('open_app', { name: 'wscript' });
  assert.equal(refused.error, true);
  assert.match(refused.text, /^'wscript' là phần mềm hệ thống \/ cài đặt \/ dòng lệnh: Claude chỉ được dùng khi người dùng bật "Toàn quyền"/);
  const log = fs.readFileSync(path.join(home, 'actions.log'), 'utf8');
  assert.ok(log.includes('"description": "Mở phần mềm \'wscript\'", "result": "blocked"'), log);
});
