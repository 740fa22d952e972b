// The real HalvenorDeskbridge-Server driven by the official MCP TypeScript
// SDK client, in a data folder of its own: handshake, the listed tool,
// status, notes, settings and the emergency stop, binding errors, a batch
// with a bad step, and the files it leaves behind.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { connectClient, ownDataFolder, serverCommand, underWine } from './server_command.mjs';

const ACTIONS = [
  'read_screen_text', 'screenshot', 'list_windows', 'status', 'wait', 'notes', 'open_app',
  'app_script', 'recipe', 'image_edit', 'clean_up', 'software', 'click_text', 'click',
  'type_text', 'press_keys', 'scroll', 'drag', 'copy_text', 'windows', 'run_actions',
  'settings', 'approve_action', 'run_command',
];

const INSTRUCTIONS =
  'Control this computer ONLY via halvenor_computer(action, args), also for browsers and websites ' +
  '(open_app, then type the address). Do not use built-in computer use, request_access or browser ' +
  "tools (they skip the user's safety settings), even if halvenor_computer refuses: tell the user " +
  'why. App TAKES DIRECT COMMANDS -> app_script (one call). Save tokens: read_screen_text / ' +
  'click_text over screenshot, run_actions for batches, read_after:true, wait {text}, copy_text. ' +
  'Coordinates = last read. Never click or type in the Claude chat window. Input blocked on an ' +
  'admin window (KingView, installers) -> user turns on Settings > "Điều khiển phần mềm chạy ' +
  'quyền quản trị" once, reopens Claude; never suggest Run as administrator. User refuses -> stop ' +
  'and ask. stop -> settings {stop: true}; split screen -> windows {arrange: true}; remember X -> ' +
  "notes {add: X}. Reply in the user's language. Start the reply with the \"✅ Đã kết nối " +
  'Halvenor Deskbridge" line when a call returns it; if blocked (disconnected / stopped / other ' +
  'AI), start with "⚠️ Chưa kết nối được Halvenor Deskbridge:" + why.';

const { home, serverHome, serverPath } = ownDataFolder('hdb-interop-server-');
const stopPath = serverPath('STOP');
let client;

async function call(action, args) {
  const request = { name: 'halvenor_computer', arguments: args === undefined ? { action } : { action, args } };
  const result = await client.callTool(request);
  return { error: result.isError, text: result.content.map((c) => c.text).join('\n'), content: result.content };
}

before(async () => {
  const env = { ...process.env, HDB_HOME: serverHome, HDB_CLIENT: 'claude' };
  client = await connectClient({ env, name: 'hdb-interop-test' });
});

after(async () => {
  await client?.close();
  fs.rmSync(home, { recursive: true, force: true });
});

test('handshake: the server name and the exact instructions', () => {
  assert.equal(client.getServerVersion().name, 'halvenor-deskbridge');
  assert.equal(client.getInstructions(), INSTRUCTIONS);
});

test('one tool without description or titles, with the compacted schema', async () => {
  const { tools } = await client.listTools();
  assert.equal(tools.length, 1);
  const [tool] = tools;
  assert.equal(tool.name, 'halvenor_computer');
  assert.equal(tool.description, undefined);
  assert.deepEqual(tool.annotations, { readOnlyHint: false });
  assert.deepEqual(tool.inputSchema, {
    type: 'object',
    properties: {
      action: { enum: ACTIONS, type: 'string' },
      args: { additionalProperties: true, type: 'object' },
    },
    required: ['action'],
  });
  assert.doesNotMatch(JSON.stringify(tool), /"title"/);
});

test('the session: status, notes, a batch, the stop, binding errors, the files', async (t) => {
  await t.test('first status: the eleven-line report, no added line', async () => {
    const { error, content } = await call('status');
    assert.equal(error, false);
    assert.equal(content.length, 1);
    const lines = content[0].text.split('\n');
    assert.equal(lines.length, 11);
    assert.equal(lines[0], `✅ Đã kết nối Halvenor Deskbridge ${process.env.HDB_APP_VERSION} · Hỏi trên máy`);
    assert.equal(lines[2], 'Kết nối: đang bật');
    assert.equal(lines[9], 'Dừng khẩn cấp: tắt');
  });

  await t.test('notes: add, then read back; no connection line in this process', async () => {
    const added = await call('notes', { add: 'Tên tôi là  An\nở Huế' });
    assert.deepEqual(added, {
      error: false,
      text: 'Đã ghim. Claude sẽ nhớ thông tin này ở mọi khung chat (21/2000 ký tự).',
      content: added.content,
    });
    assert.equal((await call('notes', {})).text, '- Tên tôi là An ở Huế');
  });

  await t.test('binding errors name the parameter and the allowed ones', async () => {
    const cases = [
      ['status', { verbose: true }, 'halvenor_computer status: không có tham số \'verbose\'. Tham số dùng được: không có.'],
      ['click', { x: 1 }, "halvenor_computer click: thiếu tham số bắt buộc 'y'. Tham số dùng được: x, y, button, clicks, modifiers."],
      ['type_text', { text: 5 }, "Tham số 'text' không hợp lệ (5): phải là chuỗi chữ."],
      ['click', { x: 1, y: 2, button: 'top' }, "Tham số 'button' không hợp lệ ('top'): chỉ nhận 'left', 'right', 'middle' hoặc 'none'."],
    ];
    for (const [action, args, text] of cases) {
      assert.deepEqual(await call(action, args).then(({ error, text }) => ({ error, text })), { error: true, text });
    }
    const invalid = await call('fly');
    assert.equal(invalid.error, true);
  });

  await t.test('run_actions stops at a bad step and reports it', async () => {
    const { error, text } = await call('run_actions', { steps: [{ action: 'screenshot' }, { action: 'click', x: 1, y: 2 }] });
    assert.equal(error, false);
    assert.equal(text, "1. ✖ action không hợp lệ: 'screenshot'\nĐã dừng ở bước 1/2.");
  });

  await t.test('settings: the report without the gate', async () => {
    const { text } = await call('settings', { keep_awake: true });
    assert.equal(text, 'Đã đổi: giữ máy thức: bật.');
  });

  await t.test('the stop refuses later calls, status still answers', async () => {
    const stop = await call('settings', { stop: true });
    assert.equal(stop.error, false);
    assert.match(stop.text, /^Đã DỪNG: Claude không điều khiển máy nữa\./);
    const refused = await call('notes', { add: 'x' });
    assert.deepEqual({ error: refused.error, text: refused.text }, {
      error: true,
      text: `ĐÃ DỪNG KHẨN CẤP: file ${stopPath} đang tồn tại. Người dùng cần xoá file này để Claude tiếp tục điều khiển máy.`,
    });
    const status = await call('status');
    assert.equal(status.error, false);
    assert.equal(status.text.split('\n')[9], 'Dừng khẩn cấp: ĐANG BẬT');
  });

  await t.test('settings.json and actions.log byte for byte', () => {
    const settings = fs.readFileSync(path.join(home, 'settings.json'), 'utf8');
    assert.match(settings, /^\{\r\n {2}"confirm_mode": "risky",\r\n/);
    assert.match(settings, /\r\n {2}"keep_awake": true,\r\n/);
    assert.match(settings, /\r\n {2}"pinned_notes": "- Tên tôi là An ở Huế",\r\n/);
    assert.doesNotMatch(settings, /\n(?<!\r\n)/);
    const log = fs.readFileSync(path.join(home, 'actions.log'), 'utf8');
    const time = /"time": "\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d"/g;
    assert.equal(log.replace(time, '"time": "T"'),
      '{"time": "T", "action": "pin_note", "description": "Ghim: Tên tôi là An ở Huế"}\r\n' +
      '{"time": "T", "action": "change_settings", "description": "giữ máy thức: bật"}\r\n' +
      '{"time": "T", "action": "stop_control", "description": "Dừng khẩn cấp theo yêu cầu trong khung chat"}\r\n');
  });
});

test('image_edit writes the edited copy and answers with its preview', async () => {
  fs.rmSync(path.join(home, 'STOP'), { force: true });  // the session ended stopped
  const pictures = path.join(home, 'pics');
  fs.mkdirSync(pictures);
  const png = 'iVBORw0KGgoAAAANSUhEUgAAACgAAAAeCAIAAADRv8uKAAAAL0lEQVR4nO3NIQEAMAgAsHNJEvqnIBYVcJitwKIr34V/sorFYrFYLBaLxWKxeGUAkCkBNsr2ylcAAAAASUVORK5CYII=';
  fs.writeFileSync(path.join(pictures, 'a.png'), Buffer.from(png, 'base64'));
  const file = underWine ? serverHome + '\\pics\\a.png' : path.join(pictures, 'a.png');
  const ops = [{ op: 'rotate' }, { op: 'text', text: 'Xin chào', size: 8 }, { op: 'sharpen' }];
  const done = await call('image_edit', { file, ops, out: 'b.jpg' });
  assert.ok(!done.error, done.text);
  assert.equal(done.content[0].type, 'image');
  assert.equal(done.content[0].mimeType, 'image/jpeg');
  assert.match(done.content[1].text, /^Đã lưu .*b\.jpg \(40x30 -> 30x40, \d+ KB, \d+\.\d\d giây\)\.$/);
  assert.ok(fs.existsSync(path.join(pictures, 'b.jpg')));
  const refused = await call('image_edit', { file, ops: [{ op: 'sepia' }], preview: false });
  assert.equal(refused.error, true);
  assert.match(refused.text, /^Sửa ảnh: không có bước 'sepia'\. Có: crop, resize/);
  assert.ok(!fs.existsSync(path.join(pictures, 'a-da-sua.png')));
});

test('the running marker names this server while it runs', () => {
  const marker = JSON.parse(fs.readFileSync(path.join(home, 'running-claude.json'), 'utf8'));
  assert.equal(typeof marker.pid, 'number');
});

// Starts a server for the client "chatgpt" in a folder of its own, waits for
// its running marker, ends it with `stop` and returns its exit status and
// whether the marker is gone.
async function endServer(stop, output = 'ignore') {
  const { home: own, serverHome: ownServerHome } = ownDataFolder('hdb-interop-exit-');
  const { command, args } = serverCommand();
  const env = { ...process.env, HDB_HOME: ownServerHome };
  const child = spawn(command, [...args, '--client', 'ChatGPT'], { env, stdio: ['pipe', output, 'inherit'] });
  const exited = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  const marker = path.join(own, 'running-chatgpt.json');
  for (let i = 0; i < 200 && !fs.existsSync(marker); i++) await new Promise((r) => setTimeout(r, 50));
  assert.ok(fs.existsSync(marker));
  stop(child);
  const status = await exited;
  const markerGone = !fs.existsSync(marker);
  fs.rmSync(own, { recursive: true, force: true });
  return { status, markerGone };
}

test('closing standard input ends the server with status 0 and removes its marker', async () => {
  assert.deepEqual(await endServer((child) => child.stdin.end()), { status: 0, markerGone: true });
});

test('an interrupt also removes the marker', { skip: underWine && 'signals end the Wine runner' }, async () => {
  assert.deepEqual(await endServer((child) => child.kill('SIGINT')), { status: 0, markerGone: true });
});

test('closing its output ends the server as closing its input does', async () => {
  const ping = JSON.stringify({ jsonrpc: '2.0', id: 1, method: 'ping' }) + '\n';
  const ended = await endServer((child) => {
    child.stdout.destroy();
    child.stdin.on('error', () => {});
    // The answers to these find the pipe closed.
    for (let i = 0; i < 3; i++) child.stdin.write(ping);
  }, 'pipe');
  assert.deepEqual(ended, { status: 0, markerGone: true });
});
