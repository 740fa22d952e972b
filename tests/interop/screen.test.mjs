// The screen actions of the real HalvenorDeskbridge-Server, driven by the
// official MCP TypeScript SDK client: screenshots and their sizes, the
// unchanged-picture rule, zoom, and the text actions. Natively the server
// reads a simulated desktop; under Wine it captures the real screen with
// Notepad open, where no text recognition exists.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { openDesktopSession } from './desktop_session.mjs';
import { ownDataFolder, underWine } from './server_command.mjs';

const { home, serverHome } = ownDataFolder('hdb-interop-screen-');
const journalPath = path.join(home, 'effects.jsonl');
const MAX_WIDTH = 800;
let client;
let session;

const SCENE = {
  monitors: [{ bounds: [0, 0, 1920, 1080], primary: true }],
  windows: [{
    handle: 100, title: 'Untitled - Notepad', class: 'Notepad', pid: 40,
    image: 'C:\\Windows\\notepad.exe', rect: [100, 100, 900, 700], fill: '#FFFFFF',
  }],
  foreground: 100, cursor: [1000, 900],
  ocr: {
    languages: ['en-US', 'vi-VN'],
    lines: [
      { text: 'Tệp Sửa Xem', box: [110, 110, 120, 14] },
      { text: 'Lưu tệp', box: [110, 300, 70, 14] },
    ],
  },
};

async function call(action, args) {
  const result = await client.callTool({ name: 'halvenor_computer', arguments: { action, args } });
  const text = result.content.filter((c) => c.type === 'text').map((c) => c.text).join('\n')
    .replace(/^✅ Đã kết nối[^\n]*\n/, '');
  return { error: Boolean(result.isError), text, images: result.content.filter((c) => c.type === 'image') };
}

async function ok(action, args) {
  const r = await call(action, args);
  assert.equal(r.error, false, `${action}: ${r.text}`);
  return r;
}

// Width and height of a PNG image item.
function pngSize(item) {
  assert.equal(item.mimeType, 'image/png');
  const png = Buffer.from(item.data, 'base64');
  assert.equal(png.subarray(1, 4).toString(), 'PNG');
  return [png.readUInt32BE(16), png.readUInt32BE(20)];
}

before(async () => {
  fs.writeFileSync(path.join(home, 'settings.json'), JSON.stringify({ max_width: MAX_WIDTH }));
  session = await openDesktopSession({ home, serverHome, journalPath, scene: SCENE, clientName: 'hdb-interop-screen' });
  client = session.client;
});

after(async () => {
  await session?.close();
  fs.rmSync(home, { recursive: true, force: true });
});

test('screen actions through the real server', async (t) => {
  await t.test('zoom before any picture is refused', async () => {
    const early = await call('screenshot', { zoom: [0, 0, 50, 50] });
    assert.deepEqual([early.error, early.text],
      [true, 'Hãy gọi read_screen_text hoặc screenshot trước để biết toạ độ trên màn hình.']);
  });

  let width;
  await t.test('a screenshot follows max_width, a repeat is held back', async () => {
    const shot = await ok('screenshot', { region: 'screen' });
    assert.equal(shot.images.length, 1);
    const [w, h] = pngSize(shot.images[0]);
    width = w;
    assert.ok(w <= MAX_WIDTH, `${w} wide`);
    assert.match(shot.text, new RegExp(`^Ảnh chụp màn hình 1: ${w}x${h} pixel\\.`));
    if (!underWine) assert.deepEqual([w, h], [800, 450]);
    // A blinking caret may change a few pixels between two pictures.
    let held;
    for (let i = 0; i < 6 && !held; i += 1) {
      const again = await ok('screenshot', { region: 'screen' });
      if (again.images.length === 0) held = again;
    }
    assert.ok(held, 'no repeat was held back');
    assert.match(held.text, / Màn hình KHÔNG ĐỔI so với ảnh chụp \d+ giây trước nên không gửi lại ảnh \(nếu không còn thấy ảnh đó thì gọi lại với full: true\)\.$/);
    assert.equal((await ok('screenshot', { region: 'screen', full: true })).images.length, 1);
  });

  await t.test('the work window is captured under its title', async () => {
    const shot = await ok('screenshot', {});
    assert.equal(shot.images.length, 1);
    assert.match(shot.text, /^Ảnh chụp cửa sổ '[^']*Notepad[^']*': \d+x\d+ pixel\./);
    if (!underWine) assert.deepEqual(pngSize(shot.images[0]), [800, 600]);
    await ok('screenshot', { region: 'screen' });  // the view the zoom below reads
  });

  await t.test('zoom details at the screen resolution', async () => {
    const small = await call('screenshot', { zoom: [0, 0, 7, 100] });
    assert.deepEqual([small.error, small.text], [true, 'Vùng phóng to quá nhỏ.']);
    const detail = await ok('screenshot', { zoom: [0, 0, 100, 100] });
    assert.equal(detail.text, 'Phóng to vùng (0, 0) kích thước 100x100. Toạ độ click vẫn theo hệ toạ độ cũ.');
    const [w, h] = pngSize(detail.images[0]);
    assert.ok(w >= 100 && h >= 100 && w <= 1000, `${w}x${h}`);
    if (!underWine) assert.deepEqual([w, h], [240, 240]);
    const outside = await call('screenshot', { zoom: [width + 10, 0, 20, 20] });
    assert.equal(outside.error, true);
    assert.match(outside.text, new RegExp(`^Toạ độ \\(${width + 10}, 0\\) nằm ngoài ảnh chụp ${width}x`));
  });

  if (underWine) {
    await t.test('no text recognition under Wine', async () => {
      const read = await call('read_screen_text', {});
      assert.equal(read.error, true);
      assert.match(read.text, /^Không đọc được chữ: .+ Hãy dùng screenshot thay thế\.$/s);
    });
    return;
  }

  await t.test('simulated desktop: read, click and wait for text', async () => {
    const read = await ok('read_screen_text', {});
    assert.equal(read.text, "Chữ trên cửa sổ 'Untitled - Notepad', vùng 800x600.\n"
      + '"Tệp Sửa Xem" (70, 17)\n"Lưu tệp" (45, 207)');
    const clicked = await ok('click_text', { text: 'luu tep' });
    assert.equal(clicked.text, 'Đã click vào "Lưu tệp" tại (45, 207).');
    const presses = fs.readFileSync(journalPath, 'utf8').split('\n').filter(Boolean)
      .map((l) => JSON.parse(l)).filter((e) => e.effect === 'button' && e.down);
    assert.equal(presses.length, 1);
    assert.equal((await ok('wait', { text: 'sửa', seconds: 2 })).text,
      "Đã thấy \"Tệp Sửa Xem\" tại (70, 17) trên cửa sổ 'Untitled - Notepad'.");
    const missing = await call('click_text', { text: 'Không có' });
    assert.equal(missing.error, true);
    assert.match(missing.text, /^Không tìm thấy "Không có" trên cửa sổ 'Untitled - Notepad'\. /);
  });
});
