// The safety gate of the real HalvenorDeskbridge-Server, driven by the
// official MCP TypeScript SDK client: the stop, disconnect and other-AI
// refusals while status still answers, an approval code round trip in away
// mode, the question on the computer answered No then Yes (natively, from the
// simulated desktop's scripted answers), and the allowed applications for a
// Notepad window (simulated natively, a real one under Wine).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { openDesktopSession } from './desktop_session.mjs';
import { callAction, ownDataFolder, underWine, writeSettings } from './server_command.mjs';

const { home, serverHome, serverPath } = ownDataFolder('hdb-interop-gate-');
const stopPath = serverPath('STOP');
const journalPath = path.join(home, 'effects.jsonl');
let client;
let session;

// Natively: Notepad in front, and the answers the two questions will get.
const SCENE = {
  monitors: [{ bounds: [0, 0, 1920, 1080], primary: true }],
  windows: [{
    handle: 100, title: 'Untitled - Notepad', class: 'Notepad', pid: 40,
    image: 'C:\\Windows\\notepad.exe', rect: [100, 100, 900, 700], fill: '#FFFFFF',
  }],
  foreground: 100,
  cursor: [1000, 900],
  dialog_answers: [7, 6],
};

const DISCONNECTED =
  'Halvenor Deskbridge ĐÃ NGẮT KẾT NỐI: người dùng đã bấm Gỡ kết nối nên Claude không được điều ' +
  'khiển máy nữa. Hãy báo người dùng; muốn dùng lại thì mở Halvenor Deskbridge và bấm Kết nối ngay.';
const OTHER_AI =
  'AI KHÁC ĐANG LÀM VIỆC: người dùng đã chọn ChatGPT làm việc trên máy này, nên Claude đang chờ và ' +
  'chưa được điều khiển máy. Hãy báo người dùng; muốn dùng AI này thì mở Halvenor Deskbridge › ' +
  'Tổng quan và bấm "Dùng AI này".';
const STOPPED =
  `ĐÃ DỪNG KHẨN CẤP: file ${stopPath} đang tồn tại. Người dùng cần xoá file này để Claude tiếp tục ` +
  'điều khiển máy.';
const BAD_CODE =
  'Mã không đúng hoặc đã hết hạn. Hãy làm lại thao tác để nhận mã mới rồi hỏi người dùng.';

const call = (action, args) => callAction(client, action, args);
const settings = (record) => writeSettings(home, record);

function dialogs() {
  if (!fs.existsSync(journalPath)) return [];
  return fs.readFileSync(journalPath, 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l))
    .filter((e) => e.effect === 'dialog');
}

before(async () => {
  session = await openDesktopSession({ home, serverHome, journalPath, scene: SCENE, clientName: 'hdb-interop-gate' });
  client = session.client;
});

after(async () => {
  await session?.close();
  fs.rmSync(home, { recursive: true, force: true });
});

test('stop, disconnect and another AI refuse a gated action while status answers', async () => {
  const marker = (name) => path.join(home, name);
  const cases = [
    { make: () => fs.writeFileSync(marker('STOP'), ''), text: STOPPED, line: 'Dừng khẩn cấp: ĐANG BẬT' },
    { make: () => fs.writeFileSync(marker('DISCONNECTED'), ''), text: DISCONNECTED,
      line: 'Kết nối: ĐÃ NGẮT (Claude không được điều khiển máy)' },
    { make: () => settings({ connected_ais: ['claude', 'chatgpt'], active_ai: 'chatgpt' }),
      text: OTHER_AI, line: 'AI đang làm việc: ChatGPT (AI này đang chờ)' },
  ];
  for (const c of cases) {
    settings({});
    c.make();
    try {
      for (const [action, args] of [['wait', { seconds: 0.1 }], ['press_keys', { keys: ['shift'] }]]) {
        assert.deepEqual(await call(action, args), { error: true, text: c.text }, action);
      }
      const status = await call('status');
      assert.equal(status.error, false);
      assert.ok(status.text.split('\n').includes(c.line), status.text);
    } finally {
      fs.rmSync(marker('STOP'), { force: true });
      fs.rmSync(marker('DISCONNECTED'), { force: true });
    }
  }
  settings({});
  assert.equal((await call('wait', { seconds: 0.1 })).error, false);
});

test('away mode: an approval code lets the same action through once', async () => {
  settings({ confirm_mode: 'all', away_mode: true });
  const asked = await call('press_keys', { keys: ['shift'] });
  assert.equal(asked.error, true);
  assert.match(asked.text, /^CẦN NGƯỜI DÙNG CHO PHÉP: /);
  const code = asked.text.match(/\{"code": "([0-9A-F]{6})"\}/)[1];
  assert.deepEqual(await call('approve_action', { code: code.toLowerCase() + ' ' }),
    { error: false, text: 'Đã ghi nhận người dùng đồng ý. Làm lại đúng thao tác đó ngay.' });
  const pressed = await call('press_keys', { keys: ['shift'] });
  assert.equal(pressed.error, false, pressed.text);
  assert.deepEqual(await call('approve_action', { code }), { error: true, text: BAD_CODE });
  assert.match((await call('press_keys', { keys: ['shift'] })).text, /^CẦN NGƯỜI DÙNG CHO PHÉP: /);
  const log = fs.readFileSync(path.join(home, 'actions.log'), 'utf8');
  assert.ok(log.includes(`"result": "asked in chat (${code})"`), log);
  assert.ok(log.includes(`"description": "Người dùng đồng ý trong khung chat (mã ${code.toLowerCase()} )"`), log);
  assert.ok(log.includes('"result": "approved in chat"'), log);
});

test('the question on the computer answered No, then Yes', { skip: underWine && 'the box is answered from inside the process by ut_gate_desktop' }, async () => {
  settings({ confirm_mode: 'all' });
  const refused = await call('press_keys', { keys: ['shift'] });
  assert.equal(refused.error, true);
  assert.match(refused.text, /^Người dùng đã TỪ CHỐI thao tác \(hoặc không ai bấm hộp thoại trên máy trong 45 giây\): /);
  const pressed = await call('press_keys', { keys: ['shift'] });
  assert.equal(pressed.error, false, pressed.text);
  const shown = dialogs();
  assert.equal(shown.length, 2);
  for (const d of shown) {
    assert.equal(d.caption, 'Claude muốn thực hiện thao tác');
    assert.equal(d.style, 0x50034);
    assert.equal(d.timeout_ms, 45000);
    assert.match(d.text, /\n\nCho phép Claude làm việc này\?$/);
  }
});

test('allowed applications: Notepad only when the user allowed it', async () => {
  settings({ limit_apps: true, allowed_apps: ['Paint'] });
  const refused = await call('type_text', { text: 'xin chào' });
  assert.equal(refused.error, true);
  assert.match(refused.text, /^Cửa sổ đang làm \('.*Notepad.*'\) không nằm trong các phần mềm người dùng cho phép \(Paint\)\. /);
  settings({ limit_apps: true, allowed_apps: ['Notepad'] });
  assert.deepEqual(await call('type_text', { text: 'xin chào' }), { error: false, text: 'Đã gõ 8 ký tự.' });
});
