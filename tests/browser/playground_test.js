// The playground page in headless Chromium: it loads, the sample ghost answers a double-click,
// a choice button sends its event, a broken line gets lint's finding, a .nar dropped on the
// page boots, and the manual's "try it" links run their examples.
//   node playground_test.js PAGE_DIR [MANUAL_DIR]
// PAGE_DIR is the built page (scripts/playground.sh); MANUAL_DIR, when given, the HTML
// manual, served beside it as the release zip holds them (manual/ and playground/).
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');
const { chromium } = require('playwright-core');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.nar': 'application/zip', '.txt': 'text/plain',
};

// Serves root's files, as any static file server would.
function serve(root) {
  const server = http.createServer((req, res) => {
    const file = path.join(root, decodeURIComponent(new URL(req.url, 'http://x').pathname));
    if (!file.startsWith(root) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const failures = [];
async function check(name, body) {
  try {
    await body();
    console.log('ok: ' + name);
  } catch (e) {
    failures.push(name);
    console.log('FAIL: ' + name + '\n  ' + String(e.stack || e).split('\n').slice(0, 4).join('\n  '));
  }
}

function expect(ok, what) {
  if (!ok) throw new Error(what);
}

async function main() {
  const [pageDir, manualDir] = process.argv.slice(2).map((d) => path.resolve(d));
  // The sample ghost's folder, as an author opens theirs.
  const ghostDir = path.resolve(__dirname, '../../examples/ghost');
  // The release's layout: playground/ beside manual/.
  const site = fs.mkdtempSync(path.join(require('os').tmpdir(), 'rokusho-site-'));
  fs.symlinkSync(pageDir, path.join(site, 'playground'));
  if (manualDir) fs.symlinkSync(manualDir, path.join(site, 'manual'));
  const server = await serve(site);
  const base = 'http://127.0.0.1:' + server.address().port;
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu'],
  });
  const errors = [];
  const context = await browser.newContext({ locale: 'en-US', acceptDownloads: true });
  context.setDefaultTimeout(30000);
  const page = await context.newPage();
  page.on('pageerror', (e) => errors.push(String(e)));
  // The manual's pages have no icon: what their browser asks for is not the playground's.
  page.on('console', (m) => {
    if (m.type() === 'error' && !m.location().url.endsWith('/favicon.ico')) errors.push(m.text());
  });

  const lastReply = () => page.locator('#log .reply').last();
  const send = async (event, refs) => {
    const before = await page.locator('#log .sent').count();
    await page.fill('#event', event);
    await page.fill('#refs', refs);
    await page.click('#event-form button');
    await page.locator('#log .sent').nth(before).waitFor();
  };

  await check('the page loads the module, in the browser\'s language', async () => {
    await page.goto(base + '/playground/index.html');
    await page.waitForSelector('body[data-ready=yes]');
    expect((await page.textContent('h1')) === 'Rokusho playground', 'the English title');
    expect(errors.length === 0, 'errors: ' + errors.join('; '));
  });

  await check('the sample ghost boots and answers a double-click with its text', async () => {
    await page.click('#sample');
    await page.locator('#log .balloon').first().waitFor();
    expect((await page.textContent('#ghost-name')) === 'こはく', 'the ghost\'s name');
    await send('OnMouseDoubleClick', '0 0 0 0 Head');
    const balloon = lastReply().locator('.balloon');
    expect((await balloon.textContent()).includes('あたまはだめ'), 'the head\'s answer');
    expect((await balloon.locator('.speaker').textContent()) === 'こはく', 'the speaker');
    expect((await balloon.locator('.surface').getAttribute('data-surface')) === '1', 'surface 1');
  });

  await check('a choice button sends its event', async () => {
    await send('OnMouseDoubleClick', '0 0 0 0');
    const choice = lastReply().locator('button.choice[data-id=chat]');
    expect((await choice.textContent()) === 'おはなしして', 'the choice\'s title');
    const sent = await page.locator('#log .sent').count();
    await choice.click();
    await page.locator('#log .sent').nth(sent).waitFor();
    expect((await page.locator('#log .sent').last().textContent()).includes('OnChoiceSelect chat'),
      'the choice event sent');
    expect((await lastReply().locator('.balloon').count()) > 0, 'the choice answered');
    await page.click('#explain');
    expect((await page.textContent('#explanation')).includes('OnChoiceSelect'), 'explained');
  });

  await check('minutes pass and the ghost talks by itself', async () => {
    await page.fill('#minutes', '30');
    await page.click('#minutes-form button');
    await page.locator('#log .when').first().waitFor();
  });

  await check('a broken line shows lint\'s finding, in English and in Japanese', async () => {
    await page.selectOption('#files', 'ai.txt');
    const text = await page.inputValue('#text');
    await page.fill('#text', text + '\n\\ev\n');
    // Another ghost would lose the edit, which was not downloaded: the page asks first.
    // The question comes inside the click, which waits for its answer.
    const asked = new Promise((resolve) => page.once('dialog', (dialog) => {
      resolve(dialog.message());
      dialog.dismiss();
    }));
    await page.click('#sample');
    expect((await asked).includes('ai.txt'), 'asked before the edit is lost');
    expect((await page.inputValue('#text')).endsWith('\\ev\n'), 'the edit kept');
    await page.click('#apply');
    const line = text.split('\n').length + 1;
    const finding = page.locator('#findings li[data-code=entry-empty]');
    await finding.waitFor();
    expect((await finding.textContent()).includes('ai.txt:' + line), 'the file and line');
    expect((await finding.textContent()).includes('entry skipped'), 'the English message');
    expect((await page.textContent('#lint-summary')).startsWith('1 error, 0 warnings'), 'the counts');
    const marked = await page.$$eval('#gutter span.error', (s) => s.map((n) => n.dataset.line));
    expect(marked.length === 1 && marked[0] === String(line), 'the line marked beside the text: ' + marked);
    expect((await page.getAttribute('#gutter span.error', 'title')).includes('[entry-empty]'),
      'the mark names its finding');
    // A character Shift_JIS cannot hold is refused, the edit kept in the editor.
    const edited = await page.inputValue('#text');
    await page.fill('#text', edited + '\\ev,OnKorean,안녕\n');
    const errors = await page.locator('#log .error').count();
    await page.click('#apply');
    await page.locator('#log .error').nth(errors).waitFor();
    expect((await page.locator('#log .error').last().textContent()).includes('line ' + (line + 1)),
      'the refusal names the line');
    expect((await page.inputValue('#text')).includes('안녕'), 'the edit stays in the editor');
    await page.fill('#text', edited);
    const [saved] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
    expect(saved.suggestedFilename() === 'ai.txt', 'the download is named after the file');
    expect(fs.readFileSync(await saved.path()).toString('latin1').endsWith('\\ev\r\n'),
      'the download holds the edit, with the file\'s own line ends');
    await page.selectOption('#lang', 'ja');
    expect((await finding.textContent()).includes('読み飛ばしました'), 'the Japanese message');
    expect((await page.textContent('#sample')) === 'サンプルゴースト', 'the Japanese page');
    await page.selectOption('#lang', 'en');
  });

  await check('a new ghost starts in the page\'s language, without lint errors', async () => {
    await page.click('#new');
    await page.waitForFunction(() => document.querySelector('#ghost-name').textContent === 'hana');
    await page.locator('#log .balloon').first().waitFor();
    expect(!(await page.locator('#findings li.error').count()), 'no errors');
    expect((await page.inputValue('#text')).includes('chapter'), 'the English dictionary');
  });

  await check('a ghost folder opens', async () => {
    await page.click('#clear');
    await page.setInputFiles('#folder', ghostDir);
    await page.waitForFunction(() => document.querySelector('#notice').textContent.includes('ghost'));
    await page.locator('#log .balloon').first().waitFor();
    expect((await page.textContent('#ghost-name')) === 'こはく', 'the folder\'s ghost');
    expect((await page.inputValue('#files')) === 'ai.txt', 'its dictionary in the editor');
  });

  await check('a .nar dropped on the page boots', async () => {
    await page.click('#clear');
    await page.evaluate(async () => {
      const bytes = await (await fetch('sample.nar')).arrayBuffer();
      const drop = new DataTransfer();
      drop.items.add(new File([bytes], 'dropped.nar', { type: 'application/zip' }));
      document.dispatchEvent(new DragEvent('drop', { dataTransfer: drop, bubbles: true }));
    });
    await page.locator('#log .balloon').first().waitFor();
    expect((await page.textContent('#notice')).includes('dropped.nar'), 'the notice names it');
    expect(!(await page.locator('#findings li[data-code=entry-empty]').count()), 'a fresh ghost');
  });

  await check('a ghost folder dropped on the page boots', async () => {
    await page.click('#clear');
    // The browser's entries of a dropped folder, as the page reads them: a batch at a time.
    await page.evaluate(() => {
      const file = (name, text) => ({ isFile: true, isDirectory: false, name,
        file: (done) => done(new File([text], name)) });
      const folder = (name, children) => ({ isFile: false, isDirectory: true, name,
        createReader: () => {
          const batches = children.map((c) => [c]);
          return { readEntries: (done) => done(batches.shift() || []) };
        } });
      const ghost = folder('dropped-ghost', [folder('ghost', [folder('master', [
        file('ai.txt', '#charset: UTF-8\n\\ev,OnBoot,\\h\\s[0]from a dropped folder\n'),
        file('descript.txt', 'charset,UTF-8\nname,Dropped\nshiori,rokusho.dll\n')])])]);
      const drop = new DragEvent('drop', { bubbles: true, cancelable: true });
      Object.defineProperty(drop, 'dataTransfer', { value: {
        files: [], items: [{ webkitGetAsEntry: () => ghost }] } });
      document.dispatchEvent(drop);
    });
    await page.locator('#log .balloon').first().waitFor();
    expect((await page.textContent('#log')).includes('from a dropped folder'), 'the ghost answers');
    expect((await page.textContent('#notice')).includes('dropped-ghost'), 'the notice names it');
  });

  if (manualDir) {
    // Every example a link opens runs as the manual's test runs it: no error, every expect held.
    for (const lang of ['en', 'ja']) {
      await check('the "try it" links of the manual in ' + lang + ' run their examples', async () => {
        const broken = [];
        let links = 0;
        for (const chapter of fs.readdirSync(path.join(manualDir, lang)).sort()) {
          await page.goto(base + '/manual/' + lang + '/' + chapter);
          const hrefs = await page.$$eval('a.try-it', (as) => as.map((a) => a.href));
          for (const href of hrefs) {
            ++links;
            await page.goto('about:blank');
            await page.goto(href);
            await page.waitForSelector('body[data-example=done]');
            const log = await page.textContent('#log');
            const errors = await page.locator('#log .error').allTextContents();
            if (errors.length || log.includes('expectation failed') || !log.includes('(boot)')) {
              broken.push(chapter + ' ' + decodeURIComponent(await page.textContent('#notice')) +
                ': ' + (errors.join('; ') || log.slice(0, 300)));
            }
          }
        }
        expect(links > 0, 'no links');
        expect(broken.length === 0, broken.length + ' of ' + links + ':\n  ' + broken.join('\n  '));
      });
    }
  }

  await check('no errors on the page', async () => expect(errors.length === 0, errors.join('; ')));

  // As an author opens it from the unpacked release zip: a double-click, no server.
  await check('the page opened as a file boots the sample ghost', async () => {
    const local = await context.newPage();
    const problems = [];
    local.on('pageerror', (e) => problems.push(String(e)));
    await local.goto('file://' + path.join(pageDir, 'index.html'));
    await local.waitForSelector('body[data-ready=yes]');
    await local.click('#sample');
    await local.locator('#log .balloon').first().waitFor();
    expect(problems.length === 0, problems.join('; '));
    await local.close();
  });
  await browser.close();
  server.close();
  fs.rmSync(site, { recursive: true, force: true });
  if (failures.length) {
    console.log(failures.length + ' failed');
    process.exit(1);
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
