// The script actions of the real HalvenorDeskbridge-Server, driven by the
// official MCP TypeScript SDK client in a data folder of its own, without
// full access: the refusals of app_script (no application, code that
// reaches outside the application, JavaScript that builds a member name),
// run_command's full-access rule, and a recipe saved, listed and written to
// recipes.json. No PowerShell runs here.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { connectClient, ownDataFolder } from './server_command.mjs';

const { home, serverHome } = ownDataFolder('hdb-interop-scripts-');
const NAMES =
  'photoshop, illustrator, indesign, excel, word, powerpoint, outlook, autocad, visio, project, ' +
  'publisher, coreldraw, solidworks, zwcad, bricscad, gstarcad';
const FULL_ACCESS =
  ': Claude chỉ được dùng khi người dùng bật "Toàn quyền" trong Halvenor Deskbridge › Cài đặt ' +
  '(cài phần mềm, đổi cài đặt máy, chạy lệnh). Không tự tìm cách khác; hỏi người dùng.';
let client;

async function call(action, args) {
  const result = await client.callTool({ name: 'halvenor_computer', arguments: { action, args } });
  const text = result.content.filter((c) => c.type === 'text').map((c) => c.text).join('\n');
  return { error: Boolean(result.isError), text: text.replace(/^✅ Đã kết nối[^\n]*\n/, '') };
}

before(async () => {
  fs.writeFileSync(path.join(home, 'settings.json'), JSON.stringify({ confirm_mode: 'none' }));
  client = await connectClient({
    env: { ...process.env, HDB_HOME: serverHome, HDB_CLIENT: 'claude', HDB_PS_WORKER: '0' },
    name: 'hdb-interop-scripts',
  });
});

after(async () => {
  await client?.close();
  fs.rmSync(home, { recursive: true, force: true });
});

test('app_script refuses before anything runs', async () => {
  assert.deepEqual(await call('app_script', { app: '', code: 'x' }),
    { error: true, text: `Chưa ghi tên phần mềm (app). Có: ${NAMES}.` });
  assert.deepEqual(await call('app_script', { app: 'xl', code: 'Remove-Item C:\\x.txt' }), {
    error: true,
    text: "Lệnh có 'Remove-Item' (việc ngoài Microsoft Excel: xoá / di chuyển tệp, chạy chương " +
      'trình, tải mạng...)' + FULL_ACCESS,
  });
  const built = await call('app_script', { app: 'photoshop', code: "var a = app; a['sys' + 'tem']('calc')" });
  assert.equal(built.error, true);
  assert.match(built.text, /^Lệnh có '\[/);
});

test('run_command needs full access', async () => {
  assert.deepEqual(await call('run_command', { command: 'Get-Date' }),
    { error: true, text: 'Chạy lệnh' + FULL_ACCESS });
});

test('a recipe is saved, listed and written as the store file', async () => {
  assert.deepEqual(await call('recipe', { save: 'Tổng', app: 'EXCEL.EXE', code: '$app.Range("{{ô}}").Value2' }),
    { error: false, text: "Đã lưu công thức 'Tổng' (tham số: ô)." });
  assert.deepEqual(await call('recipe', { list: true }),
    { error: false, text: 'Công thức:\n- Tổng [excel] (ô)' });
  const stored = fs.readFileSync(path.join(home, 'recipes.json'), 'utf8');
  assert.match(stored, /^\{\r\n "Tổng": \{\r\n  "app": "excel",\r\n  "code": "\$app\.Range\(\\"\{\{ô\}\}\\"\)\.Value2",\r\n/);
  assert.ok(!stored.endsWith('\n'));
  assert.deepEqual(await call('recipe', { run: 'Tổng', values: {} }),
    { error: true, text: 'Thiếu giá trị cho: ô.' });
});
