#!/usr/bin/env python3
"""The README's examples as a reader uses them.

Runs every ```sh block of README.md as written, in order, in a scratch folder that sees the
repository's examples/ and the build tree as build/, with the built lxreport on the PATH; then
compiles the ```cpp blocks together into one program against an installed copy of the build
(with the README's own ```cmake lines) and runs it in the same folder. The set-up block (plain
```) is what makes the build these run against, so it is not run here.

  check_readme.py README BUILD_DIR WORK_DIR GENERATOR
"""
import os
import re
import shutil
import subprocess
import sys
import textwrap


def blocks(text, language):
    # Fenced blocks, also those indented inside a list item.
    pattern = r'^([ \t]*)```%s\n(.*?)^\1```$' % re.escape(language)
    return [textwrap.dedent(m.group(2)) for m in re.finditer(pattern, text, re.M | re.S)]


def run(args, **kwargs):
    result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                            **kwargs)
    if result.returncode != 0:
        sys.exit('Failed (%d): %s\n%s' % (result.returncode, ' '.join(args), result.stdout))
    return result.stdout


def main():
    readme, build, work, generator = sys.argv[1:5]
    source = os.path.dirname(os.path.abspath(readme))
    text = open(readme, encoding='utf-8').read()
    shell, cpp, cmake = blocks(text, 'sh'), blocks(text, 'cpp'), blocks(text, 'cmake')
    if not shell or not cpp or not cmake:
        sys.exit('README.md lacks its sh, cpp or cmake examples')

    shutil.rmtree(work, ignore_errors=True)
    scratch = os.path.join(work, 'scratch')
    os.makedirs(scratch)
    os.symlink(os.path.join(source, 'examples'), os.path.join(scratch, 'examples'))
    os.symlink(os.path.abspath(build), os.path.join(scratch, 'build'))
    env = dict(os.environ)
    env['PATH'] = os.path.join(os.path.abspath(build), 'tools') + os.pathsep + env['PATH']
    env.setdefault('QT_QPA_PLATFORM', 'offscreen')
    env['LXR_PRINTER_BACKEND'] = 'virtual'

    script = 'set -euo pipefail\n' + '\n'.join(shell)
    print(run(['bash', '-c', script], cwd=scratch, env=env))
    for made in ('orders.pdf', 'labels.lrp', 'labels.txt', 'berlin.csv', 'preview.png',
                 'printed.pdf', 'products.pdf', 'table.png', 'notes.pdf', 'prices.pdf'):
        path = os.path.join(scratch, made)
        if not os.path.isfile(path) or os.path.getsize(path) == 0:
            sys.exit('The README\'s commands did not write %s' % made)
    berlin = open(os.path.join(scratch, 'berlin.csv'), encoding='utf-8').read()
    if 'BERLIN' not in berlin.upper() or 'MADRID' in berlin.upper():
        sys.exit('--dataset did not replace the template\'s query:\n' + berlin[:400])

    # The library snippets, compiled together against an installed copy of the build.
    prefix = os.path.join(work, 'prefix')
    run(['cmake', '--install', build, '--prefix', prefix])
    project = os.path.join(work, 'snippet')
    os.makedirs(project)
    with open(os.path.join(project, 'snippets.cpp'), 'w', encoding='utf-8') as f:
        f.write('\n'.join(cpp))
    with open(os.path.join(project, 'CMakeLists.txt'), 'w', encoding='utf-8') as f:
        f.write('cmake_minimum_required(VERSION 3.25)\nproject(readme_snippets LANGUAGES CXX)\n'
                'set(CMAKE_CXX_STANDARD 20)\nset(CMAKE_CXX_STANDARD_REQUIRED ON)\n'
                'add_executable(app snippets.cpp)\n' + cmake[0])
    binary = os.path.join(work, 'snippet-build')
    run(['cmake', '-S', project, '-B', binary, '-G', generator, '-DCMAKE_PREFIX_PATH=' + prefix,
         '-DCMAKE_BUILD_TYPE=Release', '-DCMAKE_CXX_COMPILER_LAUNCHER=ccache'])
    run(['cmake', '--build', binary])
    print(run([os.path.join(binary, 'app')], cwd=scratch, env=env))
    if not os.path.isfile(os.path.join(scratch, 'orders.lrp')):
        sys.exit('The library snippet wrote no orders.lrp')


if __name__ == '__main__':
    main()
