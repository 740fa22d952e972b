// The echo server driven by the official MCP TypeScript SDK client.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { connectClient } from './server_command.mjs';

let client;

before(async () => {
  client = await connectClient({ env: { ...process.env }, name: 'hdb-interop-test' });
});

after(async () => {
  await client?.close();
});

test('handshake reports the server and its instructions', () => {
  assert.deepEqual(client.getServerVersion(), { name: 'hdb-interop-echo', version: '0.1.0' });
  assert.equal(client.getInstructions(), 'Công cụ thử: echo, image, fail, wait, lookups.');
  assert.deepEqual(client.getServerCapabilities().tools, { listChanged: false });
});

test('lists the tools with schema and annotations', async () => {
  const { tools } = await client.listTools();
  assert.deepEqual(tools.map((t) => t.name), ['echo', 'image', 'fail', 'wait', 'lookups']);
  const echo = tools[0];
  assert.equal(echo.description, 'Trả lại văn bản đã gửi');
  assert.deepEqual(echo.inputSchema.required, ['text']);
  assert.equal(echo.annotations.readOnlyHint, true);
  assert.equal(tools[1].description, undefined);
});

test('echoes Vietnamese text both ways', async () => {
  const text = 'Xin chào thế giới — tiếng Việt có dấu: ăâđêôơư ẮẰẲẴẶ 😀';
  const result = await client.callTool({ name: 'echo', arguments: { text } });
  assert.equal(result.isError, false);
  assert.deepEqual(result.content, [{ type: 'text', text: `Bạn đã gửi: ${text}` }]);
});

test('returns an image item', async () => {
  const result = await client.callTool({ name: 'image', arguments: {} });
  assert.equal(result.content[1].type, 'image');
  assert.equal(result.content[1].mimeType, 'image/png');
  const bytes = Buffer.from(result.content[1].data, 'base64');
  assert.deepEqual([...bytes.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
});

test('a tool error and a validation error are error results', async () => {
  const failed = await client.callTool({ name: 'fail', arguments: {} });
  assert.equal(failed.isError, true);
  assert.deepEqual(failed.content, [{ type: 'text', text: 'Không thể thực hiện thao tác này.' }]);
  const invalid = await client.callTool({ name: 'echo', arguments: {} });
  assert.equal(invalid.isError, true);
  assert.match(invalid.content[0].text, /text/);
});

test('unknown tool is a protocol error', async () => {
  await assert.rejects(client.callTool({ name: 'nope', arguments: {} }), (e) => e.code === -32602);
});

test('ping is answered while a call runs', async () => {
  const slow = client.callTool({ name: 'wait', arguments: { ms: 1500 } });
  let finished = false;
  slow.then(() => (finished = true));
  await client.ping();
  assert.equal(finished, false);
  assert.equal((await slow).content[0].text, 'Đã chờ xong');
});
